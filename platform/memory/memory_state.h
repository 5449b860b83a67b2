// The memory backend's state, shared by its screen and DOS halves.
#pragma once

#include "platform/cells/cell_screen.h"
#include "platform/memory/memory_backend.h"

#include <deque>

namespace memory {

struct State {
    cells::CellScreen screen;
    std::string console;
    std::deque<KeyEvent> keys;
    std::string tail;
    std::string directory;
    std::vector<std::string> commands;
    std::function<void(const std::string&)> commandAction;
    std::vector<uint8_t> ownImage;
    bool writesFail = false;
};

State& state();

} // namespace memory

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
    bool directoryFails = false;
    std::vector<std::string> commands;
    std::function<void(const std::string&)> commandAction;
    uint8_t commandStatus = 0;
    int16_t argumentsLeftOut = 0;
    std::vector<uint8_t> ownImage;
    bool writesFail = false;
};

State& state();

} // namespace memory

// The memory backend's state, shared by its screen and DOS halves.
#pragma once

#include "platform/memory/memory_backend.h"

#include <deque>

namespace memory {

struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = 7;
};

struct State {
    int16_t rows = 25;
    std::vector<Cell> cells;
    CursorPosition cursorAt{25, 1};
    bool visible = true;
    int clears = 0;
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

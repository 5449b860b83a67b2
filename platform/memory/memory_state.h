// The memory backend's state, shared by its screen and DOS halves.
#pragma once

#include "platform/cells/cell_screen.h"
#include "platform/memory/memory_backend.h"

#include <deque>

namespace memory {

// How the backend leaves a scripted run; only runScripted catches them.
struct ProgramEnded {
    int exitCode;
};
struct KeysExhausted {};

struct State {
    cells::CellScreen screen;
    // What was printed and how often the screen was cleared, for the tests.
    std::string console;
    int clears = 0;
    std::deque<KeyEvent> keys;
    std::vector<std::string> commands;
    std::function<void(const std::string&)> commandAction;
    uint8_t commandStatus = 0;
    std::string errors;
    // What the process would give.
    std::string tail;
    int16_t argumentsLeftOut = 0;
    std::vector<uint8_t> ownImage;
    std::string directory;
    bool directoryFails = false;
    bool writesFail = false;
};

State& state();

} // namespace memory

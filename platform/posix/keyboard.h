// The keyboard behind the terminal: bytes from standard input, decoded into
// PC keys by readKey and readLine.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace posix {

// What the decoding keeps between one key and the next.
struct KeyboardInput {
    // Bytes read but not yet decoded, after the first `pendingTaken`.
    std::string pending;
    size_t pendingTaken = 0;
    // The rest of an overlong escape sequence is still to be skipped.
    bool skippingSequence = false;
    bool inPaste = false; // between a bracketed paste's start and end
    // The beginning of a paste marker given up when its rest was late, and
    // until when bytes that complete it still make it a marker.
    size_t markerSeen = 0;
    std::chrono::steady_clock::time_point markerSeenUntil;
    // When keyboard bytes last came.
    std::chrono::steady_clock::time_point lastInput;
    // Cursor position reports asked for and not yet seen: one that comes
    // after its wait is dropped when it arrives, never taken for a key.
    int reportsAwaited = 0;
};

KeyboardInput& keyboardInput();

// Waits up to `milliseconds` (-1: for ever) for keyboard bytes and adds them
// to `pending`; false when none came (time out, a signal, or the end of input).
bool fillInput(int milliseconds);
// Asks the terminal where its cursor is; keys typed meanwhile stay pending.
bool askCursorPosition(int& row, int& column);

} // namespace posix

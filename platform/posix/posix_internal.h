// What the parts of the POSIX backend need of each other.
#pragma once

namespace posix {

// Before a child process: everything rendered, the terminal as the user had
// it (cooked mode, cursor shown, the real cursor where vesk's cursor is).
void suspendTerminal();
// After it: raw mode again, the cursor position asked from the terminal;
// the cells under the child's output are treated as unknown, not repainted.
void resumeTerminal();

// Ends the command that runs, if any, as a hang-up would, and takes the
// terminal back from it. Async-signal-safe: for the fatal-signal handler.
void endRunningCommand();

// The terminal hung up (safe to ask at any time, also while a child runs).
bool terminalHungUp();

} // namespace posix

// The terminal half of the POSIX backend: the cells the program writes,
// the terminal they are shown on, and the keyboard behind it.
#pragma once

#include "platform/posix/render.h"

#include <signal.h>
#include <string>
#include <vector>

namespace posix {

constexpr int kMinimumRows = 24;
// The screen has the PC's 25 rows at least; a 24-row terminal shows a
// window of them that follows the cursor.
constexpr int kScreenRowsAtLeast = 25;

// The program's screen: what readCell gives and what a render shows.
using ScreenModel = cells::CellScreen;

// The first rows of the screen, as many as a terminal of `terminalRows`
// shows (rows x 80), copied into `into`.
void copyTopRows(const ScreenModel& screen, int terminalRows, std::vector<Cell>& into);

struct TerminalSession {
    ScreenModel screen;
    TerminalState terminal;
    RenderOptions options;
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    // Keyboard bytes read but not yet decoded, and whether more can come.
    std::string pending;
    bool inputEnded = false;
    // The rest of an overlong escape sequence is still to be skipped.
    bool skippingSequence = false;
    bool inPaste = false; // between a bracketed paste's start and end
    // Cursor position reports asked for and not yet seen: one that comes
    // after its wait is dropped when it arrives, never taken for a key.
    int reportsAwaited = 0;
    // The terminal has answered once, so it answers: its answer is worth
    // waiting longer for.
    bool answersReports = false;
};

TerminalSession& session();

// terminal_io.cpp
// Raw mode on, signal handlers in place; the size is read.
void setUpTerminal();
// The terminal's size in rows and columns (80 x 25 when output is not one).
void terminalSize(int& rows, int& columns);
// The user's settings back, colours reset, cursor shown. Safe in a signal
// handler and harmless when repeated.
void restoreTerminal();
void enterRawMode();
// Writes every byte, retrying after interruptions; gives up on an error.
void writeOut(const std::string& bytes);
// Sends what changed (after a resize: everything) in one write.
void render();
void renderIfChanged();
// Signals seen since the last look: a resize is applied to the screen, a
// hang-up ends the input.
void takeSignals();
// The signals whose handlers only leave a note for takeSignals, and whether
// one has been left and not yet taken.
void noteSignals(sigset_t& set);
bool signalsNoted();

// keyboard.cpp
// Waits up to `milliseconds` (-1: for ever) for keyboard bytes and adds them
// to `pending`; false when none came (time out, a signal, or the end of input).
bool fillInput(int milliseconds);
// Asks the terminal where its cursor is; keys typed meanwhile stay pending.
bool askCursorPosition(int& row, int& column);

// start_screen.cpp
// The rows the backend starts with and the row above the cursor.
void captureStartScreen(int argumentCount, char** arguments);

} // namespace posix

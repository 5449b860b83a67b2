// The POSIX backend's session and its cells, on which the shared screen
// operations work; nothing here writes to the terminal (a render does).
#include "platform/posix/terminal.h"
#include "platform/screen.h"

#include <algorithm>
#include <cstring>

namespace posix {

TerminalSession& session() {
    static TerminalSession s;
    return s;
}

void copyTopRows(const ScreenModel& screen, int terminalRows, cells::CellRows& into) {
    const int rows = std::max(0, std::min(terminalRows, screen.rows));
    into.resize(static_cast<std::size_t>(rows) * kColumns);
    std::memcpy(into.data(), screen.cells.data(), sizeof(Cell) * into.size());
}

} // namespace posix

namespace cells {

CellScreen& startedScreen() {
    posix::finishStartScreen();
    return posix::session().screen;
}

CellScreen& screenWithoutWaiting() {
    return posix::session().screen;
}

} // namespace cells

void clearScreen() {
    cells::startedScreen().clear();
}

void printText(const Text& text) {
    cells::startedScreen().print(text);
}

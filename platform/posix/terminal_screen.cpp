// The POSIX backend's session and its cells, on which the shared screen
// operations work; nothing here writes to the terminal (a render does).
#include "platform/posix/terminal.h"
#include "platform/screen.h"

#include <algorithm>

namespace posix {

TerminalSession& session() {
    static TerminalSession s;
    return s;
}

std::vector<Cell> topRows(const ScreenModel& screen, int terminalRows) {
    const int rows = std::max(0, std::min(terminalRows, screen.rows));
    return std::vector<Cell>(screen.cells.begin(),
                             screen.cells.begin() + static_cast<std::ptrdiff_t>(rows) * kColumns);
}

} // namespace posix

namespace cells {

CellScreen& activeScreen() {
    return posix::session().screen;
}

} // namespace cells

void renderScreen() {
    posix::renderIfChanged();
}

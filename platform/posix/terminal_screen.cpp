// The POSIX backend's session and its cells, on which the shared screen
// operations work; nothing here writes to the terminal (a render does).
#include "platform/posix/terminal.h"
#include "platform/screen.h"

namespace posix {

TerminalSession& session() {
    static TerminalSession s;
    return s;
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

// What the screen holds when the program starts: where the cursor is, and
// the row above it, read back from tmux or a Linux console where that can
// be done, else blank. What prompt the row gives is the lister's affair.
#include "platform/host/cp437.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/whole_io.h"
#include "platform/posix/query_child.h"
#include "platform/posix/start_rows.h"
#include "platform/posix/terminal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace posix {

namespace {

struct StartScreen {
    int cursorRow = 0; // 0: not known
    int cursorColumn = 1;
    std::vector<Cell> rowAbove; // empty: not read
};

std::string terminalName() {
    const char* name = ttyname(STDOUT_FILENO);
    return name ? name : "";
}

// The server's own program, from the pid in TMUX ("socket,pid,session"):
// no search of PATH, and a client of the server's version. "tmux" when the
// system does not say.
std::string tmuxProgram(const char* server) {
    const char* comma = std::strchr(server, ',');
    if (comma != nullptr) {
        std::string pid(comma + 1, std::strcspn(comma + 1, ","));
        char path[4096];
        ssize_t n = readlink(("/proc/" + pid + "/exe").c_str(), path, sizeof path - 1);
        if (n > 0 && path[0] == '/') {
            path[n] = '\0';
            if (access(path, X_OK) == 0)
                return path;
        }
    }
    return "tmux";
}

// What tmux is asked at start, while its answer is on the way.
struct TmuxQuestion {
    std::string tmux; // empty: not in tmux
    std::string pane;
    QueryChild child;
    // The child reads its commands from its input (`source-file -`): it
    // was started before the cursor was known and is asked once it is.
    bool givenCommands = false;
    bool waiting = false;   // its answer is still to be taken
    bool readAhead = false; // the program's first search is read meanwhile
    int row = 0, column = 0;
    StartScreen start;
};

TmuxQuestion& question() {
    static TmuxQuestion q;
    return q;
}

// A pane name that can be written in a command file as it is, quoted.
bool plainPane(const std::string& pane) {
    return std::all_of(pane.begin(), pane.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '%';
    });
}

// One tmux command gives the pane's terminal and the row above the cursor
// together; on the top row, the terminal alone.
std::vector<std::string> tmuxArguments(const TmuxQuestion& q) {
    std::vector<std::string> words = {"display-message", "-p", "-t", q.pane, "#{pane_tty}"};
    const std::string above = std::to_string(q.row - 2); // counted from 0
    if (q.row > 1)
        words.insert(words.end(), {";", "capture-pane", "-p", "-e", "-N", "-t", q.pane, "-S", above,
                                   "-E", above});
    return words;
}

// The same command as a line of a tmux command file.
std::string tmuxCommandLine(const TmuxQuestion& q) {
    std::string line;
    for (const std::string& word : tmuxArguments(q))
        line += (line.empty() ? "" : " ") + (word == ";" ? word : "'" + word + "'");
    return line + "\n";
}

// Inside tmux, the pane this program's terminal is. The pane answers a
// cursor report itself, without a process; the row above the cursor needs
// a tmux client, which costs more than the whole listing: it is started
// first, and given its command once the cursor is known.
bool askTmux(TmuxQuestion& q) {
    if (q.tmux.empty())
        return false;
    int row = 0, column = 0;
    if (askCursorPosition(row, column)) {
        q.start.cursorRow = row; // the terminal's answer, whichever it is
        q.start.cursorColumn = column;
    } else {
        std::string out;
        int x = 0, y = 0;
        if (!runForOutput(
                {q.tmux, "display-message", "-p", "-t", q.pane, "#{cursor_x} #{cursor_y}"}, out) ||
            std::sscanf(out.c_str(), "%d %d", &x, &y) != 2) {
            abandonQuery(q.child);
            return false;
        }
        row = y + 1;
        column = x + 1;
    }
    q.row = row;
    q.column = column;
    // The pane has shown everything written before its answer: a command
    // sent from now on sees the screen as it is.
    if (q.givenCommands) {
        sendQuery(q.child, tmuxCommandLine(q));
        return true;
    }
    std::vector<std::string> command = tmuxArguments(q);
    command.insert(command.begin(), q.tmux);
    return startQuery(q.child, command, false);
}

// tmux's answer, and whether it is this pane's.
bool answerOfTmux(TmuxQuestion& q) {
    // Work the program would do after the wait is done during it.
    const std::string tty = terminalName();
    if (q.readAhead)
        host::readAheadFirstSearch();
    std::string out;
    bool answered = takeAnswer(q.child, q.row > 1 ? 2 : 1, out);
    if (!answered && q.givenCommands && out.find('\n') == std::string::npos && !q.child.timedOut) {
        // A tmux that takes no commands from its input: asked directly.
        std::vector<std::string> command = tmuxArguments(q);
        command.insert(command.begin(), q.tmux);
        out.clear();
        answered = runForOutput(command, out);
    }
    if (!answered)
        return false;
    const size_t lineEnd = out.find('\n');
    if (out.substr(0, lineEnd) != tty)
        return false; // TMUX came from elsewhere: this is not its pane
    StartScreen& start = q.start;
    start.cursorRow = q.row;
    start.cursorColumn = q.column;
    if (q.row > 1 && lineEnd != std::string::npos) {
        std::string line = out.substr(lineEnd + 1);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        start.rowAbove = cellsFromCapture(line);
    }
    return true;
}

bool readExactly(int fd, off_t at, void* buffer, size_t count) {
    return host::readFully(fd, static_cast<uint8_t*>(buffer), count, at) == count;
}

// A Linux virtual console /dev/ttyN keeps its cells in /dev/vcsaN, and
// their characters as Unicode in /dev/vcsuN.
bool readFromConsole(StartScreen& start) {
    std::string tty = terminalName();
    const std::string prefix = "/dev/tty";
    if (tty.compare(0, prefix.size(), prefix) != 0 || tty.size() == prefix.size())
        return false;
    std::string number = tty.substr(prefix.size());
    if (!std::all_of(number.begin(), number.end(), [](char c) { return std::isdigit(c); }))
        return false;
    int fd = open(("/dev/vcsa" + number).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char header[4]; // rows, columns, cursor x, cursor y
    bool ok = readExactly(fd, 0, header, sizeof header);
    if (ok) {
        const int columns = header[1];
        const int x = header[2], y = header[3];
        start.cursorRow = y + 1;
        start.cursorColumn = x + 1;
        if (y > 0) {
            std::vector<unsigned char> cells(static_cast<size_t>(columns) * 2);
            ok = readExactly(fd, 4 + static_cast<off_t>(y - 1) * columns * 2, cells.data(),
                             cells.size());
            std::vector<uint32_t> unicode(static_cast<size_t>(columns));
            int ufd = open(("/dev/vcsu" + number).c_str(), O_RDONLY | O_CLOEXEC);
            bool haveUnicode = ufd >= 0 && readExactly(ufd, static_cast<off_t>(y - 1) * columns * 4,
                                                       unicode.data(), unicode.size() * 4);
            if (ufd >= 0)
                close(ufd);
            if (ok) {
                start.rowAbove.assign(kColumns, Cell{});
                for (int c = 0; c < columns && c < kColumns; ++c) {
                    uint8_t character = cells[static_cast<size_t>(c) * 2];
                    if (haveUnicode) {
                        int code = host::unicodeToCp437(unicode[static_cast<size_t>(c)]);
                        character = static_cast<uint8_t>(code < 0 ? '?' : code);
                    }
                    start.rowAbove[static_cast<size_t>(c)] =
                        Cell{character, cells[static_cast<size_t>(c) * 2 + 1]};
                }
            }
        }
    }
    close(fd);
    return ok;
}

// The start screen into the model, from what tmux gave (`fromTmux`) or
// else from the console or the terminal alone.
void settleStartScreen(StartScreen& start, bool fromTmux) {
    TerminalSession& s = session();
    ScreenModel& m = s.screen;
    if (s.outputIsTerminal && (fromTmux || readFromConsole(start))) {
        s.answersReports = true; // both answer where the cursor is, later on
    } else if (s.outputIsTerminal) {
        int row = 0, column = 0;
        if (start.cursorRow == 0 && askCursorPosition(row, column)) {
            start.cursorRow = row;
            start.cursorColumn = column;
        }
    }
    const bool known = start.cursorRow > 0;
    // Where the terminal's cursor really is; the program's may move below.
    s.terminal.cursorRow = known ? start.cursorRow : 0;
    s.terminal.cursorColumn = known ? start.cursorColumn : 0;

    m.cursorRow = known ? std::min(start.cursorRow, m.rows) : m.rows;
    m.cursorColumn = known ? std::min(start.cursorColumn, kColumns) : 1;
    if (m.cursorRow == 1)
        m.cursorRow = 2; // a prompt needs a row above the cursor
    // A cursor on the top row has no row above it to show.
    if (!start.rowAbove.empty() && start.cursorRow > 1)
        std::copy(start.rowAbove.begin(), start.rowAbove.end(), m.cell(m.cursorRow - 1, 1));

    // Nothing of the start screen is sent again: the terminal already
    // shows its own version of it.
    copyTopRows(m, s.terminal.rows, s.terminal.cells);
    forget(s.terminal, s.terminal.cells.size());
    s.terminal.firstRow = 1;
    s.terminal.repaintAll = false;
    m.damage.changed = true;
}

} // namespace

void startTmuxQuestion(bool readAhead) {
    TmuxQuestion& q = question();
    q.readAhead = readAhead;
    const char* server = std::getenv("TMUX");
    const char* pane = std::getenv("TMUX_PANE");
    if (!session().outputIsTerminal || !server || !*server || !pane || !*pane)
        return;
    q.tmux = tmuxProgram(server);
    q.pane = pane;
    // The client's own start (loading, connecting) runs beside ours.
    q.givenCommands = plainPane(q.pane) && startQuery(q.child, {q.tmux, "source-file", "-"}, true);
}

void captureStartScreen() {
    TmuxQuestion& q = question();
    if (session().outputIsTerminal && askTmux(q))
        q.waiting = true;
    else
        settleStartScreen(q.start, false);
}

void finishStartScreen() {
    TmuxQuestion& q = question();
    if (!q.waiting)
        return;
    q.waiting = false;
    settleStartScreen(q.start, answerOfTmux(q));
}

void reapStartQuestion() {
    reapQuery(question().child, false);
}

} // namespace posix

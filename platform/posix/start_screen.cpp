// What the screen holds when the program starts: where the cursor is, and
// the row above it, read back from tmux or a Linux console where that can
// be done, else blank. What prompt the row gives is the lister's affair.
#include "platform/host/cp437.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/whole_io.h"
#include "platform/posix/start_rows.h"
#include "platform/posix/terminal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace posix {

namespace {

struct StartScreen {
    int cursorRow = 0; // 0: not known
    int cursorColumn = 1;
    std::vector<Cell> rowAbove; // empty: not read
};

// Runs a program and gives what it printed; false when it could not run,
// failed, or took longer than a second.
bool runForOutput(const std::vector<std::string>& argv, std::string& output) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return false;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    bool timedOut = false;
    char buffer[1024];
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        struct pollfd p = {pipeEnds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) < 0)
            continue;
        ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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

// Inside tmux, the pane this program's terminal is. The pane answers a
// cursor report itself, without a process; then one tmux command gives the
// pane's terminal and the row above the cursor together. Each tmux command
// costs about as much as the whole listing.
bool readFromTmux(StartScreen& start) {
    const char* server = std::getenv("TMUX");
    const char* pane = std::getenv("TMUX_PANE");
    if (!server || !*server || !pane || !*pane)
        return false;
    const std::string tmux = tmuxProgram(server);
    int row = 0, column = 0;
    if (askCursorPosition(row, column)) {
        start.cursorRow = row; // the terminal's answer, whichever it is
        start.cursorColumn = column;
    } else {
        std::string out;
        int x = 0, y = 0;
        if (!runForOutput({tmux, "display-message", "-p", "-t", pane, "#{cursor_x} #{cursor_y}"},
                          out) ||
            std::sscanf(out.c_str(), "%d %d", &x, &y) != 2)
            return false;
        row = y + 1;
        column = x + 1;
    }
    std::vector<std::string> command = {tmux, "display-message", "-p", "-t", pane, "#{pane_tty}"};
    const std::string above = std::to_string(row - 2); // counted from 0
    if (row > 1)
        command.insert(command.end(), {";", "capture-pane", "-p", "-e", "-N", "-t", pane, "-S",
                                       above, "-E", above});
    std::string out;
    if (!runForOutput(command, out))
        return false;
    const size_t lineEnd = out.find('\n');
    if (out.substr(0, lineEnd) != terminalName())
        return false; // TMUX came from elsewhere: this is not its pane
    start.cursorRow = row;
    start.cursorColumn = column;
    if (row > 1 && lineEnd != std::string::npos) {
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

} // namespace

void captureStartScreen() {
    TerminalSession& s = session();
    ScreenModel& m = s.screen;
    StartScreen start;
    if (s.outputIsTerminal && (readFromTmux(start) || readFromConsole(start))) {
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
        std::copy(start.rowAbove.begin(), start.rowAbove.end(), m.at(m.cursorRow - 1, 1));

    // Nothing of the start screen is sent again: the terminal already
    // shows its own version of it.
    copyTopRows(m, s.terminal.rows, s.terminal.cells);
    s.terminal.firstRow = 1;
    s.terminal.untrusted = true;
    s.terminal.repaintAll = false;
    m.changed = true;
}

} // namespace posix

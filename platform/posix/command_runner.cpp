// The working directory follows the command: a known shell gets an EXIT trap
// that writes `pwd -P` and `pwd -L` into a temporary file, read back after the
// shell ended.
// A file rather than a pipe, since a job left in the background would hold a
// pipe open.
#include "platform/posix/command_runner.h"
#include "platform/host/current_directory.h"
#include "platform/host/fatal_signals.h"
#include "platform/host/path_name.h"
#include "platform/host/temporary_files.h"
#include "platform/host/whole_io.h"
#include "platform/posix/terminal.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace posix {

namespace {

enum class ShellKind { unknown, bourne, plainSh, bash, fish };

// bash gets --rcfile when interactive; the plain sh family reads ENV; the
// other Bourne shells follow only with -c; fish has its own init command.
ShellKind shellKind(const std::string& interpreter) {
    std::string name = host::baseName(interpreter);
    if (name == "bash")
        return ShellKind::bash;
    if (name == "fish")
        return ShellKind::fish;
    if (name == "sh" || name == "dash" || name == "ash")
        return ShellKind::plainSh;
    for (const char* known : {"zsh", "ksh", "ksh93", "mksh", "yash", "posh"})
        if (name == known)
            return ShellKind::bourne;
    return ShellKind::unknown;
}

// One word for the shell, whatever it holds.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Where the command's files may go, in turn: TMPDIR, /tmp, the runtime
// directory; each as an absolute path, since the shell writes its report
// after its cd.
std::vector<std::string> temporaryPlaces() {
    std::vector<std::string> places;
    const char* tmpdir = std::getenv("TMPDIR");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const char* dir : {tmpdir, "/tmp", runtime}) {
        if (dir == nullptr || *dir == '\0')
            continue;
        std::string place = dir[0] == '/' ? dir : host::readWorkingDirectory() + "/" + dir;
        bool known = false;
        for (const std::string& p : places)
            known = known || p == place;
        if (!known)
            places.push_back(place);
    }
    return places;
}

// Why a report written in `place` would be lost, or 0: a file system with
// no room left, or a file size limit too small for two paths (the shell's
// write would fail, or be ended by SIGXFSZ).
int reportCannotBeWritten(const std::string& place) {
    constexpr rlim_t kReportRoom = 2 * PATH_MAX + 2;
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < kReportRoom)
        return EFBIG;
    struct statvfs room;
    if (statvfs(place.c_str(), &room) == 0 && (geteuid() == 0 ? room.f_bfree : room.f_bavail) == 0)
        return ENOSPC;
    return 0;
}

class TempFile {
  public:
    // In the first place where it can be made and written.
    explicit TempFile(const char* stem) {
        for (const std::string& place : temporaryPlaces()) {
            error_ = reportCannotBeWritten(place);
            if (error_ != 0)
                continue;
            fd_ = host::createTemporary(AT_FDCWD, place + "/" + stem + "-", path_, place_);
            if (fd_ >= 0)
                return;
            error_ = errno;
        }
    }
    ~TempFile() {
        if (fd_ >= 0) {
            close(fd_);
            unlink(path_.c_str());
            host::forgetTemporary(place_);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool made() const { return fd_ >= 0; }
    // Why it was not made, when it was not.
    int error() const { return error_; }
    const std::string& path() const { return path_; }

    bool write(const std::string& text) const {
        return host::writeFully(fd_, text.data(), text.size());
    }

    // Whatever the file holds now, from its start.
    std::string contents() const {
        std::string text;
        uint8_t buffer[4096];
        off_t at = 0;
        for (;;) {
            std::size_t n = host::readFully(fd_, buffer, sizeof buffer, at);
            text.append(reinterpret_cast<const char*>(buffer), n);
            if (n < sizeof buffer)
                return text;
            at += static_cast<off_t>(n);
        }
    }

  private:
    int fd_ = -1;
    int place_ = -1;
    int error_ = ENOENT; // no place at all
    std::string path_;
};

// The physical directory, then the logical one the shell's PWD names. A
// shell that has lost track of its directory (bash after `cd ..` out of one
// removed under it: PWD is then "..") asks the pwd program instead.
// Only subshells are redirected: dash keeps a copy of a descriptor that a
// command or a group redirects at number 10 or above, which fails where
// fewer descriptors are allowed (ulimit -n 8).
std::string reportTrap(const TempFile& report) {
    return "trap " +
           quoted("( case $PWD in /*) command pwd -P;; *) ( /bin/pwd -P ) 2>/dev/null;; esac; "
                  "command pwd -L ) >|" +
                  quoted(report.path())) +
           " EXIT";
}

// fish's single quotes take \\ and \' as escapes.
std::string fishQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\\' || c == '\'')
            q += '\\';
        q += c;
    }
    return q + "'";
}

// Runs when fish ends, however the command or the session ended it.
std::string fishReport(const TempFile& report) {
    return "function __vesk_report --on-event fish_exit; begin; builtin pwd -P; builtin pwd -L; "
           "end >" +
           fishQuoted(report.path()) + "; end";
}

// Everything the child needs, made before the fork.
struct Launch {
    std::vector<std::string> arguments;
    std::vector<std::string> environment; // empty: the inherited one
};

// The shell's start-up file still runs, then the trap is set.
std::string bashStartup(const TempFile& report) {
    return "if [ -f ~/.bashrc ]; then . ~/.bashrc; fi\n" + reportTrap(report) + "\n";
}

// The start-up file the user's ENV names (after parameter expansion, as the
// shell does it) still runs, and ENV is the user's again for what starts later.
std::string shStartup(const TempFile& report) {
    const char* userEnv = std::getenv("ENV");
    std::string text = userEnv != nullptr ? "ENV=" + quoted(userEnv) + "\n" : "unset ENV\n";
    text += "if [ -n \"${ENV-}\" ]; then\n"
            "  eval \"__vesk_rc=\\\"$ENV\\\"\"\n"
            "  if [ -r \"$__vesk_rc\" ]; then . \"$__vesk_rc\"; fi\n"
            "  unset __vesk_rc\n"
            "fi\n";
    return text + reportTrap(report) + "\n";
}

std::vector<std::string> environmentWith(const std::string& name, const std::string& value) {
    std::vector<std::string> env;
    std::string prefix = name + "=";
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0)
            env.emplace_back(*e);
    env.push_back(prefix + value);
    return env;
}

// Without a report file the command still runs; the directory then stays.
Launch launchFor(const std::string& interpreter, const std::string& line, const TempFile& report,
                 const TempFile& startup) {
    ShellKind kind = shellKind(interpreter);
    if (kind == ShellKind::fish && report.made()) {
        // The init command runs before the -c text, which stays the line
        // itself, so fish shows it in its messages as typed.
        if (line.empty())
            return Launch{{interpreter, "-C", fishReport(report)}, {}};
        return Launch{{interpreter, "-C", fishReport(report), "-c", line}, {}};
    }
    if (!line.empty()) {
        if (kind == ShellKind::unknown || !report.made())
            return Launch{{interpreter, "-c", line}, {}};
        // The traps come first on the same line of the script, so the line is
        // read as the shell reads `-c LINE`: its messages name no wrapper and
        // line 1, it has no positional parameters, and a syntax error in it
        // stops everything before anything ran. Ctrl-C and Ctrl-\ end the
        // shell through exit, so that the EXIT trap still runs.
        std::string script =
            reportTrap(report) + "; trap 'exit 130' INT; trap 'exit 131' QUIT; " + line;
        // zsh sets OLDPWD afresh when it starts; `cd -` should still return.
        if (const char* oldpwd = std::getenv("OLDPWD"))
            script = "OLDPWD=" + quoted(oldpwd) + "; " + script;
        return Launch{{interpreter, "-c", script}, {}};
    }
    if (report.made() && startup.made()) {
        if (kind == ShellKind::bash && startup.write(bashStartup(report)))
            return Launch{{interpreter, "--rcfile", startup.path(), "-i"}, {}};
        if (kind == ShellKind::plainSh && startup.write(shStartup(report)))
            return Launch{{interpreter, "-i"}, environmentWith("ENV", startup.path())};
    }
    return Launch{{interpreter}, {}};
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (std::string& t : texts)
        p.push_back(&t[0]);
    p.push_back(nullptr);
    return p;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeInterpreter(char** argv, char** envp, int terminal, int failurePipe,
                                    const CommandSignals& signals) {
    // A group of its own, on a terminal or not, so that all of the command
    // can be ended at once.
    setpgid(0, 0);
    if (terminal >= 0)
        tcsetpgrp(terminal, getpid());
    signals.releaseInChild();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (envp != nullptr)
        execvpe(argv[0], argv, envp);
    else
        execvp(argv[0], argv);
    int error = errno;
    ssize_t ignored = write(failurePipe, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// The running command's process group, negated, for a fatal-signal
// handler; 0 when none runs. The terminal it was given, or -1.
volatile sig_atomic_t gRunning = 0;
volatile sig_atomic_t gTerminal = -1;

// The controlling terminal, opened on a descriptor of its own when vesk is
// in its foreground: the command may open /dev/tty whatever vesk's
// descriptors 0-2 are, and without its foreground it would only be
// stopped. -1 when there is none.
int foregroundTerminal() {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 && tcgetpgrp(fd) != getpgrp()) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// A stop for want of the terminal (reading or setting it from the
// background): continued, it would only stop again.
bool stoppedForTheTerminal(int status, pid_t child, int terminal) {
    const int signal = WSTOPSIG(status);
    return (signal == SIGTTIN || signal == SIGTTOU) &&
           (terminal < 0 || tcgetpgrp(terminal) != child);
}

// The groups a hang-up reaches: the shell's, and the one the terminal has
// in its foreground when that is another (a shell with job control gives
// each job a group of its own). 0 for none.
struct HungUpGroups {
    pid_t shell = 0;
    pid_t foreground = 0;
};

HungUpGroups groupsOf(pid_t shell, int terminal) {
    HungUpGroups groups;
    groups.shell = shell;
    const pid_t foreground = terminal >= 0 ? tcgetpgrp(terminal) : -1;
    if (foreground > 0 && foreground != shell && foreground != getpgrp())
        groups.foreground = foreground;
    return groups;
}

void signalGroups(const HungUpGroups& groups, int signal) {
    for (pid_t group : {groups.shell, groups.foreground})
        if (group > 0)
            kill(-group, signal);
}

// What a hang-up of the terminal does: SIGHUP, then `also` when it is
// another signal, then SIGCONT, so that a stopped job takes them too.
// Async-signal-safe.
void hangUp(const HungUpGroups& groups, int also) {
    signalGroups(groups, SIGHUP);
    if (also != SIGHUP)
        signalGroups(groups, also);
    signalGroups(groups, SIGCONT);
}

// Waits for `shell` to end after a hang-up, so that its EXIT trap has
// written the report file before that is removed. An interactive bash busy
// elsewhere can miss a hang-up, so it is sent again; a shell that outlasts
// the wait is killed, and so writes nothing. Async-signal-safe.
bool waitAfterHangUp(const HungUpGroups& groups, pid_t shell, int& status) {
    // Looked at every 10 ms: the hang-up again every 0.2 s, the kill after
    // 2 s, no more waiting after 3 s.
    constexpr int kTicksPerSecond = 100;
    constexpr int kHangUpAgainEvery = kTicksPerSecond / 5;
    constexpr int kKillAfter = 2 * kTicksPerSecond;
    constexpr int kGiveUpAfter = 3 * kTicksPerSecond;
    const struct timespec tick = {0, 1000 * 1000 * 1000 / kTicksPerSecond};
    for (int ticks = 1; ticks <= kGiveUpAfter; ++ticks) {
        pid_t r = waitpid(shell, &status, WNOHANG);
        if (r == shell)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
        if (ticks % kHangUpAgainEvery == 0)
            signalGroups(groups, SIGHUP);
        if (ticks == kKillAfter)
            signalGroups(groups, SIGKILL);
        nanosleep(&tick, nullptr);
    }
    return false;
}

void onChildChange(int) {} // only wakes the wait

// Waits for the child; a stop (Ctrl-Z reaches its process group) is undone
// at once, since nothing here could ever continue it later. A hang-up of the
// terminal is passed on: the kernel tells only vesk when vesk leads the
// session, and the command would otherwise run on with nobody to see it.
// A command stopped for want of the terminal it cannot have is ended as a
// hang-up would end it, and its status says which stop it was.
// SIGHUP and SIGCHLD are held by the caller from before the fork, and let
// through only inside sigsuspend: a hang-up that comes at any moment after
// the fork wakes the wait.
int waitFor(pid_t child, int terminal, const sigset_t& held) {
    sigset_t waking = held;
    sigdelset(&waking, SIGHUP);
    sigdelset(&waking, SIGCHLD);
    int status = 0;
    for (;;) {
        pid_t r = waitpid(child, &status, WUNTRACED | WNOHANG);
        if (r == 0 && terminalHungUp()) {
            const HungUpGroups groups = groupsOf(child, terminal);
            hangUp(groups, SIGHUP);
            if (waitAfterHangUp(groups, child, status))
                break;
            continue;
        }
        if (r == 0 || (r < 0 && errno == EINTR)) {
            if (r == 0)
                sigsuspend(&waking);
            continue;
        }
        if (r < 0)
            return 127;
        if (WIFSTOPPED(status) && stoppedForTheTerminal(status, child, terminal)) {
            const int stop = WSTOPSIG(status);
            const HungUpGroups groups = groupsOf(child, terminal);
            hangUp(groups, SIGHUP);
            waitAfterHangUp(groups, child, status);
            return 128 + stop;
        }
        if (WIFSTOPPED(status)) {
            kill(-child, SIGCONT);
            continue;
        }
        break;
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// $PWD as the shell that started vesk left it (a path through a link, say),
// when it still names the directory.
bool sameDirectory(const char* pwd, const std::string& directory) {
    struct stat a, b;
    return pwd != nullptr && pwd[0] == '/' && stat(pwd, &a) == 0 &&
           stat(directory.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The report holds the physical directory and the logical one, each ending
// in a line end; a name may hold line ends too, so each place is tried. A
// report of one path (no logical one) is taken whole.
void readReport(std::string text, std::string& physical, std::string& logical) {
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        std::string first = text.substr(0, at), second = text.substr(at + 1);
        if (isDirectory(first) && sameDirectory(second.c_str(), first)) {
            physical = first;
            logical = second;
            return;
        }
    }
    // No logical directory to go with it: the first line, or all of it.
    std::size_t end = text.find('\n');
    physical =
        end != std::string::npos && isDirectory(text.substr(0, end)) ? text.substr(0, end) : text;
    logical = physical;
}

// PWD and OLDPWD change with the directory, as a shell's cd changes them:
// the next command's `cd -` returns to vesk's previous directory, shells see
// the path the user went by (through a link, say), and one started in a
// directory removed meanwhile still knows where it is.
void followDirectory(const TempFile& report) {
    std::string directory, logical;
    readReport(report.contents(), directory, logical);
    if (directory.empty() || directory[0] != '/')
        return;
    if (directory == host::readWorkingDirectory())
        return;
    std::string before = host::workingDirectory(); // the last one known, if gone
    if (chdir(directory.c_str()) != 0)
        return;
    host::workingDirectory(); // now the one known
    std::string previous = sameDirectory(std::getenv("PWD"), before) ? std::getenv("PWD") : before;
    if (!previous.empty())
        setenv("OLDPWD", previous.c_str(), 1);
    setenv("PWD", sameDirectory(logical.c_str(), directory) ? logical.c_str() : directory.c_str(),
           1);
}

} // namespace

void endRunningCommand(int signal) {
    const pid_t shell = static_cast<pid_t>(-gRunning);
    if (shell == 0)
        return;
    gRunning = 0;
    const HungUpGroups groups = groupsOf(shell, gTerminal);
    // A fault of vesk's own would only make the command dump its core too.
    const bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE ||
                       signal == SIGILL || signal == SIGTRAP || signal == SIGSYS ||
                       signal == SIGABRT;
    hangUp(groups, fault ? SIGTERM : signal);
    if (gTerminal >= 0)
        tcsetpgrp(gTerminal, getpgrp());
    int status;
    waitAfterHangUp(groups, shell, status);
}

std::string commandInterpreter() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "/bin/sh";
}

CommandSignals::CommandSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < kCount; ++i)
        sigaction(kSignals[i], &ignore, &saved_[i]);
}

CommandSignals::~CommandSignals() {
    for (std::size_t i = 0; i < kCount; ++i)
        sigaction(kSignals[i], &saved_[i], nullptr);
}

void CommandSignals::releaseInChild() const {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kCount; ++i) {
        action.sa_handler = saved_[i].sa_handler == SIG_IGN ? SIG_IGN : SIG_DFL;
        sigaction(kSignals[i], &action, nullptr);
    }
}

namespace {

// The one line runCommand shows when nothing ran.
std::string cannotStart(const std::string& interpreter, int error) {
    return "vesk: cannot start " + interpreter + ": " + std::strerror(error);
}

} // namespace

InterpreterRun runInterpreter(const std::string& interpreter, const std::string& line) {
    CommandSignals signals;
    return runInterpreter(interpreter, line, signals);
}

InterpreterRun runInterpreter(const std::string& interpreter, const std::string& line,
                              const CommandSignals& signals) {
    InterpreterRun run;
    TempFile report("vesk-cwd");
    TempFile startup("vesk-rc");
    Launch launch = launchFor(interpreter, line, report, startup);
    std::vector<char*> argv = pointersTo(launch.arguments);
    std::vector<char*> envp = pointersTo(launch.environment);

    const int terminal = foregroundTerminal();
    // Held until the wait, which lets them through (waitFor).
    sigset_t waking, held;
    sigemptyset(&waking);
    sigaddset(&waking, SIGHUP);
    sigaddset(&waking, SIGCHLD);
    sigprocmask(SIG_BLOCK, &waking, &held);
    struct sigaction onChild {
    }, savedChild;
    onChild.sa_handler = onChildChange;
    sigemptyset(&onChild.sa_mask);
    sigaction(SIGCHLD, &onChild, &savedChild);
    int failurePipe[2];
    if (pipe2(failurePipe, O_CLOEXEC) != 0) {
        run.failure = cannotStart(interpreter, errno);
        sigaction(SIGCHLD, &savedChild, nullptr);
        sigprocmask(SIG_SETMASK, &held, nullptr);
        if (terminal >= 0)
            close(terminal);
        return run;
    }
    pid_t child;
    {
        // No fatal signal between the fork and the record of the child:
        // no command is ever left running unnoticed.
        host::FatalSignalsHeld held;
        child = fork();
        if (child == 0)
            becomeInterpreter(argv.data(), launch.environment.empty() ? nullptr : envp.data(),
                              terminal, failurePipe[1], signals);
        if (child > 0) {
            setpgid(child, child);
            if (terminal >= 0)
                tcsetpgrp(terminal, child);
            gTerminal = terminal;
            gRunning = -child;
        }
    }
    close(failurePipe[1]);
    if (child < 0) {
        run.failure = cannotStart(interpreter, errno);
        close(failurePipe[0]);
        sigaction(SIGCHLD, &savedChild, nullptr);
        sigprocmask(SIG_SETMASK, &held, nullptr);
        if (terminal >= 0)
            close(terminal);
        return run;
    }
    // Nothing arrives when the exec worked: the pipe closed with it.
    int execError = 0;
    ssize_t n;
    do
        n = read(failurePipe[0], &execError, sizeof execError);
    while (n < 0 && errno == EINTR);
    close(failurePipe[0]);

    int status = waitFor(child, terminal, held);
    sigaction(SIGCHLD, &savedChild, nullptr);
    sigprocmask(SIG_SETMASK, &held, nullptr);
    gRunning = 0;
    if (terminal >= 0)
        tcsetpgrp(terminal, getpgrp());
    gTerminal = -1;
    if (terminal >= 0)
        close(terminal);
    if (n == static_cast<ssize_t>(sizeof execError)) {
        run.failure = cannotStart(interpreter, execError);
        return run;
    }
    run.started = true;
    run.status = status;
    if (report.made())
        followDirectory(report);
    else if (shellKind(interpreter) != ShellKind::unknown)
        run.directoryLost = std::string("vesk: the command's directory cannot be followed: ") +
                            std::strerror(report.error());
    return run;
}

} // namespace posix

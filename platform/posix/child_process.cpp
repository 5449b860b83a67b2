#include "platform/posix/child_process.h"
#include "platform/host/fatal_signals.h"
#include "platform/posix/terminal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace posix {

namespace {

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

ChildRun runChild(Launch& launch, const CommandSignals& signals) {
    ChildRun run;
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
        run.error = errno;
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
        run.error = errno;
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
        run.error = execError;
        return run;
    }
    run.started = true;
    run.status = status;
    return run;
}

} // namespace posix

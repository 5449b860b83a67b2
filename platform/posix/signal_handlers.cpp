// The signals vesk catches: a resize, a hang-up, a stop and a continue
// leave a note for takeSignalsOnceStarted (a stop gives the terminal back first); a
// fatal signal ends the running command, removes the temporary files and
// gives the terminal back before it ends vesk.
#include "platform/host/fatal_signals.h"
#include "platform/host/temporary_files.h"
#include "platform/posix/terminal.h"

#include <cerrno>
#include <csignal>

namespace posix {

namespace {

volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gHungUp = 0;
volatile sig_atomic_t gContinued = 0;

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

void onResize(int) {
    gResized = 1;
}
void onHangUp(int) {
    gHungUp = 1;
}
void onBrokenPipe(int) {} // a write then fails with EPIPE, and output is dropped

// Every fatal signal is held while this runs, so that any number of them
// still end the command and remove the files; then the default action is
// back and the signal ends the process, so the exit status tells the truth.
void onFatal(int signal) {
    int saved = errno;
    endRunningCommand(signal);
    host::removeTemporaries();
    restoreTerminal();
    install(signal, SIG_DFL, 0);
    ::raise(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    errno = saved;
}

// Each fatal signal's handler in one call, the old action read in the same
// call where an ignored one must stay ignored. Those are held meanwhile: one
// that comes before SIG_IGN is back is dropped as it would have been, and
// any other waits for its handler.
void installFatalHandlers() {
    struct sigaction action = {};
    action.sa_handler = onFatal;
    host::fatalSignalSet(action.sa_mask);
    sigset_t kept, before;
    sigemptyset(&kept);
    for (const host::FatalSignal& fatal : host::kFatalSignals)
        if (fatal.keptIgnored)
            sigaddset(&kept, fatal.number);
    sigprocmask(SIG_BLOCK, &kept, &before);
    for (const host::FatalSignal& fatal : host::kFatalSignals) {
        struct sigaction previous;
        if (sigaction(fatal.number, &action, fatal.keptIgnored ? &previous : nullptr) == 0 &&
            fatal.keptIgnored && previous.sa_handler == SIG_IGN)
            sigaction(fatal.number, &previous, nullptr);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void onStop(int) {
    int saved = errno;
    const bool wasRaw = rawModeOn();
    restoreTerminal();
    install(SIGTSTP, SIG_DFL, 0);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(SIGTSTP);
    // Continued.
    install(SIGTSTP, onStop, SA_RESTART);
    if (wasRaw)
        resumeRawMode();
    gContinued = 1;
    errno = saved;
}

void onContinue(int) {
    int saved = errno;
    if (rawModeOn())
        resumeRawMode();
    gContinued = 1;
    errno = saved;
}

} // namespace

void installSignalHandlers(bool forATerminal) {
    install(SIGHUP, onHangUp, 0);
    install(SIGPIPE, onBrokenPipe, SA_RESTART);
    // A size, and a stop with its mode to give back, belong to a terminal:
    // without one the usual actions are right.
    if (forATerminal) {
        install(SIGWINCH, onResize, SA_RESTART);
        install(SIGCONT, onContinue, SA_RESTART);
        install(SIGTSTP, onStop, SA_RESTART);
    }
    installFatalHandlers();
}

bool terminalHungUp() {
    return gHungUp != 0;
}

void noteSignals(sigset_t& set) {
    sigemptyset(&set);
    for (int signal : {SIGWINCH, SIGHUP, SIGCONT, SIGTSTP})
        sigaddset(&set, signal);
}

bool signalsNoted() {
    return gResized != 0 || gHungUp != 0 || gContinued != 0;
}

bool takeContinued() {
    if (gContinued == 0)
        return false;
    gContinued = 0;
    gResized = 0; // a continue redraws everything anyway
    return true;
}

bool takeResized() {
    if (gResized == 0)
        return false;
    gResized = 0;
    return true;
}

} // namespace posix

// The handlers the terminal set-up installs, looked at in a child process
// of their own: a signal the caller ignored stays ignored, every other fatal
// one ends through the handler, and the caller's signal mask is left as it was.
#include "platform/host/fatal_signals.h"
#include "platform/posix/terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What went wrong in the child, as its exit status: 0 nothing, 2 the mask
// changed, 11 and on the first fatal signal of the list that is wrong.
int checkDispositions(int ignored) {
    signal(ignored, SIG_IGN);
    sigset_t mask, before;
    sigemptyset(&mask);
    sigaddset(&mask, SIGCHLD);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    posix::setUpTerminal();
    int code = 10;
    for (const host::FatalSignal& fatal : host::kFatalSignals) {
        struct sigaction now;
        sigaction(fatal.number, nullptr, &now);
        ++code;
        const bool staysIgnored = fatal.number == ignored && fatal.keptIgnored;
        if (staysIgnored ? now.sa_handler != SIG_IGN
                         : now.sa_handler == SIG_IGN || now.sa_handler == SIG_DFL)
            return code;
    }
    sigprocmask(SIG_SETMASK, nullptr, &before);
    for (int s = 1; s < NSIG; ++s)
        if (sigismember(&before, s) != sigismember(&mask, s))
            return 2;
    return 0;
}

TEST(SignalSetup, AnIgnoredSignalStaysIgnoredAndTheOthersAreCaught) {
    // Ignored ones the handlers keep ignored, one they take over anyway
    // (TERM), and one that is no fatal signal.
    for (int ignored : {SIGUSR1, SIGALRM, SIGPROF, SIGTERM, SIGWINCH}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(checkDispositions(ignored));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << ignored;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << ignored;
    }
}

} // namespace

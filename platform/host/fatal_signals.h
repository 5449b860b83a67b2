// The signals that end a program through its handler, which first gives the
// terminal back, ends the running command and removes the temporary files.
// The terminal's handlers and every step that must not be cut in two (a
// fork, a temporary file made and recorded) take them from this one list.
#pragma once

#include <csignal>

namespace host {

struct FatalSignal {
    int number;
    // A signal the caller ignores stays ignored (`kill -USR1` means nothing
    // to a program that was started deaf to it).
    bool keptIgnored;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGTERM, false},  {SIGQUIT, false}, {SIGINT, false},  {SIGSEGV, false}, {SIGBUS, false},
    {SIGFPE, false},   {SIGILL, false},  {SIGABRT, false}, {SIGTRAP, false}, {SIGSYS, false},
    {SIGXCPU, false},  {SIGXFSZ, false}, {SIGUSR1, true},  {SIGUSR2, true},  {SIGALRM, true},
    {SIGVTALRM, true}, {SIGPROF, true},
};

// Every fatal signal, and the hang-up, which ends a command too.
void fatalSignalSet(sigset_t& set);

// The signals of fatalSignalSet held back while it lives; one that came
// meanwhile arrives when it ends.
class FatalSignalsHeld {
  public:
    FatalSignalsHeld();
    ~FatalSignalsHeld();
    FatalSignalsHeld(const FatalSignalsHeld&) = delete;
    FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

  private:
    sigset_t saved_;
};

} // namespace host

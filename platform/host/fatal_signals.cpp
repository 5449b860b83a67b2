/*
 * Builds the set of signals from the table and blocks it for an object's lifetime.
 */
#include "platform/host/fatal_signals.h"

namespace host {

void fatalSignalSet(sigset_t& set) {
    sigemptyset(&set);
    for (const FatalSignal& s : kFatalSignals)
        sigaddset(&set, s.number);
    sigaddset(&set, SIGHUP);
}

FatalSignalsHeld::FatalSignalsHeld() {
    sigset_t fatal;
    fatalSignalSet(fatal);
    sigprocmask(SIG_BLOCK, &fatal, &saved_);
}

FatalSignalsHeld::~FatalSignalsHeld() {
    // The saved mask, not an unblock: an inner holder leaves them blocked for the outer.
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

} // namespace host

// The command interpreter as a child process: a process group of its own,
// the terminal's foreground while it runs, a hang-up passed on to it, and
// the wait for its end.
#pragma once

#include "platform/posix/command_runner.h"
#include "platform/posix/shell_launch.h"

namespace posix {

struct ChildRun {
    bool started = false;
    int status = 127;
    // Why it did not start (errno), when it did not.
    int error = 0;
};

// Starts `launch` and waits for it to end; `signals` are ignored meanwhile.
ChildRun runChild(Launch& launch, const CommandSignals& signals);

} // namespace posix

// How a shell is started so that it reports the directory it ends in,
// whatever it runs (one line, or the user's session) and with the user's
// own start-up files still read.
#pragma once

#include "platform/posix/directory_report.h"

#include <string>
#include <vector>

namespace posix {

enum class ShellKind { unknown, bourne, plainSh, bash, fish };

// bash gets --rcfile when interactive; the plain sh family reads ENV; the
// other Bourne shells follow only with -c; fish has its own init command.
// An unknown interpreter is run plainly, and its directory stays.
ShellKind shellKind(const std::string& interpreter);

// Everything the child needs, made before the fork.
struct Launch {
    std::vector<std::string> arguments;
    std::vector<std::string> environment; // empty: the inherited one
};

// The arguments and environment for `interpreter` to run `line` (or an
// interactive session for an empty one) and report into `report`; the
// start-up file is written when an interactive shell needs one.
// Without a report file the command still runs; the directory then stays.
Launch launchFor(const std::string& interpreter, const std::string& line, const TempFile& report,
                 const TempFile& startup);

} // namespace posix

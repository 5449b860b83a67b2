// The command interpreter run for one line, or for the user's session: the
// shell's launch, the child process and the directory it reports, put
// together.
#include "platform/posix/command_runner.h"
#include "platform/posix/child_process.h"
#include "platform/posix/directory_report.h"
#include "platform/posix/shell_launch.h"

#include <cstdlib>
#include <cstring>

namespace posix {

std::string commandInterpreter() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "/bin/sh";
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
    const ChildRun child = runChild(launch, signals);
    if (!child.started) {
        run.failure = cannotStart(interpreter, child.error);
        return run;
    }
    run.started = true;
    run.status = child.status;
    if (report.made())
        followDirectory(report);
    else if (shellKind(interpreter) != ShellKind::unknown)
        run.directoryLost = std::string("vesk: the command's directory cannot be followed: ") +
                            std::strerror(report.error());
    return run;
}

} // namespace posix

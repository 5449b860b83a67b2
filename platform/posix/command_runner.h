// Running the command interpreter as a child process, without the terminal
// handling around it (runCommand adds that).
#pragma once

#include <string>

namespace posix {

struct InterpreterRun {
    bool started = false;
    // Its exit status, 128 + the signal's number when a signal ended it;
    // 127 when it could not be started.
    int status = 127;
    // When it could not be started: which interpreter and why, one line.
    std::string failure;
};

// COMSPEC when set and not empty, else SHELL, else /bin/sh.
std::string commandInterpreter();

// Runs `interpreter -c line`, or the interpreter interactively for an empty
// line, and waits for it. Afterwards the working directory is the one the
// interpreter ended in, when it is a shell that can report it. `line` is in
// the locale's encoding and reaches the shell unchanged.
InterpreterRun runInterpreter(const std::string& interpreter, const std::string& line);

} // namespace posix

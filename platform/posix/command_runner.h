// Running the command interpreter as a child process, without the terminal
// handling around it (runCommand adds that).
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

namespace posix {

struct InterpreterRun {
    bool started = false;
    // Its exit status, 128 + the signal's number when a signal ended it;
    // 127 when it could not be started.
    int status = 127;
    // When it could not be started: which interpreter and why, one line.
    std::string failure;
    // When it ran but the directory it ended in could not be followed (no
    // temporary file for its report could be made anywhere): why, one line.
    std::string directoryLost;
};

// The signals vesk ignores while a command runs, as system(3) does, from
// before the terminal is given to the user until raw mode is back: a
// Ctrl-C or Ctrl-\\ typed meanwhile is the command's, never vesk's end.
// And SIGTTOU, so that vesk can take the terminal back from the command.
class CommandSignals {
  public:
    CommandSignals();
    ~CommandSignals();
    CommandSignals(const CommandSignals&) = delete;
    CommandSignals& operator=(const CommandSignals&) = delete;
    // In the child: these signals as the command should get them, ignored
    // only where vesk itself found them ignored. Every other signal is left
    // to exec, which keeps what was ignored and resets what was caught.
    void releaseInChild() const;

  private:
    static constexpr int kSignals[] = {SIGINT, SIGQUIT, SIGTSTP, SIGTTOU};
    static constexpr std::size_t kCount = sizeof kSignals / sizeof kSignals[0];
    struct sigaction saved_[kCount];
};

// COMSPEC when set and not empty, else SHELL, else /bin/sh.
std::string commandInterpreter();

// Runs `interpreter -c line`, or the interpreter interactively for an empty
// line, and waits for it. Afterwards the working directory is the one the
// interpreter ended in, when it is a shell that can report it. `line` is in
// the locale's encoding and reaches the shell unchanged.
// The command runs in a process group of its own, given the terminal's
// foreground when vesk holds it. `signals` are ignored around it.
InterpreterRun runInterpreter(const std::string& interpreter, const std::string& line,
                              const CommandSignals& signals);
InterpreterRun runInterpreter(const std::string& interpreter, const std::string& line);

} // namespace posix

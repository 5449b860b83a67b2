// A program asked a question at start, whose answer is taken only when it
// is needed: it can be started before the question is known, given the
// question on its input later, and read once its answer is in, while the
// program goes on with its own start meanwhile.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace posix {

struct QueryChild {
    pid_t pid = -1;  // -1: none runs, or it has been reaped
    int input = -1;  // its standard input, until the question is sent
    int output = -1; // what it prints, until its answer is taken
    std::chrono::steady_clock::time_point deadline;
    bool timedOut = false;
};

// Starts `argv` (argv[0] a path, or a name looked up in PATH) with its
// output to a pipe, standard error to /dev/null and standard input from
// /dev/null, or from a pipe for sendQuery when `takesInput`. It has one
// second from now. False when it could not be started.
bool startQuery(QueryChild& child, const std::vector<std::string>& argv, bool takesInput);

// The question on its input, which is then closed: from now on it has one
// second for its answer.
void sendQuery(QueryChild& child, const std::string& question);

// Reads what it prints into `output` until `lines` whole lines are in (0:
// until it ends), it ends, or its second is up (it is then killed and
// reaped). True when the lines are in, or it ended of itself with status 0.
// A child that gave its lines may still be on its way out: it is reaped
// when it has gone (reapQuery).
bool takeAnswer(QueryChild& child, int lines, std::string& output);

// Reaps a child whose answer was taken once it has ended; with `wait`, one
// still running is killed at once and reaped.
void reapQuery(QueryChild& child, bool wait);

// Ends a child whose answer is no longer wanted, at once.
void abandonQuery(QueryChild& child);

// Runs `argv` with no input and gives all it printed: startQuery, then
// takeAnswer to its end.
bool runForOutput(const std::vector<std::string>& argv, std::string& output);

} // namespace posix

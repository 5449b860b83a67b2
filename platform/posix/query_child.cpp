/*
 * Runs helper programs through posix_spawnp and collects what they print over a pipe, under a
 * deadline. A QueryChild carries the process id, the two pipe ends and the deadline from call to
 * call: startQuery fills it, sendQuery may write the question, and takeAnswer reads the reply. An
 * end or id set to -1 is already closed or reaped, so the later steps can be called again without
 * closing or killing anything twice. After an answer cut off at its line count the child may still
 * run, and reapQuery or abandonQuery has to collect it.
 */
#include "platform/posix/query_child.h"
#include "platform/host/whole_io.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace posix {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kAnswerTime = std::chrono::seconds(1);

// Takes the descriptor by reference and marks it -1, so a second call on the same field does
// nothing.
void closeEnd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

bool exitedWell(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Overwrites `child` without closing or reaping what it held, so an earlier query must be finished
// first.
bool startQuery(QueryChild& child, const std::vector<std::string>& argv, bool takesInput) {
    child = QueryChild{};
    // Both ends stay out of every other child: only the copies made for
    // this one lose the flag.
    int out[2] = {-1, -1}, in[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    if (takesInput && pipe2(in, O_CLOEXEC) != 0) {
        closeEnd(out[0]);
        closeEnd(out[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (takesInput)
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The pointers lead into the strings of `argv`, which outlive the spawn call; the list must
    // end in a null pointer.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now. If the write end stayed open here, takeAnswer would
    // never read the end of the output.
    closeEnd(out[1]);
    closeEnd(in[0]);
    if (spawned != 0) {
        closeEnd(out[0]);
        closeEnd(in[1]);
        return false;
    }
    child.pid = pid;
    child.input = in[1];
    child.output = out[0];
    child.deadline = Clock::now() + kAnswerTime;
    return true;
}

void sendQuery(QueryChild& child, const std::string& question) {
    // A child that is gone fails the write: takeAnswer finds out how.
    if (child.input >= 0)
        host::writeFully(child.input, question.data(), question.size());
    // Closing the pipe is what tells the child that its input has ended.
    closeEnd(child.input);
    child.deadline = Clock::now() + kAnswerTime;
}

bool takeAnswer(QueryChild& child, int lines, std::string& output) {
    closeEnd(child.input); // whatever it was to be asked, it has been
    if (child.pid < 0 || child.output < 0)
        return false;
    int seen = 0;
    bool answered = false;
    char buffer[1024];
    for (;;) {
        // Rounded down to whole milliseconds: with 0.4 ms left this is 0, and the round becomes
        // the last.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(child.deadline - Clock::now())
                .count();
        // Past its time, what it has printed is still taken, once.
        const bool last = left <= 0;
        struct pollfd p = {child.output, POLLIN, 0};
        const int ready = poll(&p, 1, last ? 0 : static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        ssize_t n = ready > 0 ? read(child.output, buffer, sizeof buffer) : -1;
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
            // Line ends are summed over the reads: for two lines, "a\nb" gives 1 and a following
            // "\n" gives 2.
            seen += static_cast<int>(std::count(buffer, buffer + n, '\n'));
            answered = lines > 0 && seen >= lines;
            if (answered)
                break;
        } else if (n == 0 || (ready != 0 && errno != EINTR)) {
            break; // it ended, or the pipe failed
        }
        if (last) {
            child.timedOut = true;
            break;
        }
    }
    closeEnd(child.output);
    if (answered) {
        reapQuery(child, false);
        return true;
    }
    // The kill comes before exitedWell, which blocks until the child has ended.
    if (child.timedOut)
        kill(child.pid, SIGKILL);
    const bool well = exitedWell(child.pid);
    child.pid = -1;
    return well && !child.timedOut;
}

void reapQuery(QueryChild& child, bool wait) {
    if (child.pid < 0)
        return;
    int status = 0;
    pid_t gone;
    // With WNOHANG, 0 means it still runs; its id is then kept for a later call.
    while ((gone = waitpid(child.pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (gone == 0 && !wait)
        return; // still on its way out: looked at again later
    if (gone == 0) {
        kill(child.pid, SIGKILL); // its answer is in: nothing of it is lost
        exitedWell(child.pid);
    }
    child.pid = -1;
}

void abandonQuery(QueryChild& child) {
    closeEnd(child.input);
    closeEnd(child.output);
    reapQuery(child, true);
}

bool runForOutput(const std::vector<std::string>& argv, std::string& output) {
    QueryChild child;
    return startQuery(child, argv, false) && takeAnswer(child, 0, output);
}

} // namespace posix

// The child asked at start, with shell scripts standing in for tmux.
#include "platform/posix/query_child.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using posix::QueryChild;

// Each script runs as sh -c, so the shell is the direct child. One that ends in exec sleep turns
// that shell into the sleeper itself: the pid under test is then the process to be ended, and no
// grandchild stays behind holding the pipes.
std::vector<std::string> script(const std::string& text) {
    return {"/bin/sh", "-c", text};
}

// Signal 0 delivers nothing and only asks whether the pid exists. A zombie still exists, so false
// means the child was reaped as well as ended.
bool alive(pid_t pid) {
    return kill(pid, 0) == 0;
}

TEST(QueryChild, TheQuestionGoesInAfterItStartedAndItsAnswerComesBack) {
    struct Case {
        const char* what;
        const char* child;
        int lines;
        bool answered;
        const char* output;
    };
    // A line count of 0 reads to the end. The exit status decides only when fewer lines came than
    // were asked for: one line of two with status 1 is no answer, though output keeps the text,
    // while two of two count whatever the status.
    const Case cases[] = {
        {"its lines", "read q; echo \"tty of $q\"; echo row", 2, true, "tty of pane\nrow\n"},
        {"one line asked", "read q; echo \"$q\"", 1, true, "pane\n"},
        {"to its end", "cat", 0, true, "pane\n"},
        {"fewer lines, then success", "cat", 2, true, "pane\n"},
        {"fewer lines, then failure", "cat; exit 1", 2, false, "pane\n"},
        {"all its lines, then failure", "cat; echo more; exit 1", 2, true, "pane\nmore\n"},
        {"gone before it read", "exit 0", 1, true, ""},
    };
    // A child gone before its input is written makes the write fail; the
    // program has SIGPIPE handled by then.
    const auto before = std::signal(SIGPIPE, SIG_IGN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueryChild child;
        ASSERT_TRUE(posix::startQuery(child, script(c.child), true));
        posix::sendQuery(child, "pane\n");
        std::string output;
        EXPECT_EQ(posix::takeAnswer(child, c.lines, output), c.answered);
        EXPECT_EQ(output, c.output);
        EXPECT_FALSE(child.timedOut);
        posix::reapQuery(child, true);
        EXPECT_EQ(child.pid, -1);
    }
    // The disposition belongs to the whole process, so it is put back for the tests that follow.
    std::signal(SIGPIPE, before);
}

TEST(QueryChild, ItsLinesAreTakenWithoutWaitingForItsEnd) {
    QueryChild child;
    ASSERT_TRUE(posix::startQuery(child, script("echo a; echo b; exec sleep 30"), false));
    std::string output;
    ASSERT_TRUE(posix::takeAnswer(child, 2, output));
    EXPECT_EQ(output, "a\nb\n");
    const pid_t pid = child.pid;
    ASSERT_NE(pid, -1); // still on its way out, to be reaped later
    EXPECT_TRUE(alive(pid));
    // Without waiting, the sleeper is left running and its pid kept; the call with true must end
    // it, or it would block for the 30 seconds.
    posix::reapQuery(child, false);
    EXPECT_EQ(child.pid, pid); // not gone yet: looked at again later
    posix::reapQuery(child, true);
    EXPECT_EQ(child.pid, -1);
    EXPECT_FALSE(alive(pid)); // ended and reaped: no zombie left
}

TEST(QueryChild, AChildThatHangsIsGivenUpAfterItsSecondAndEnded) {
    struct Case {
        const char* what;
        const char* child;
        bool takesInput;
    };
    const Case cases[] = {
        {"silent", "exec sleep 30", false},
        {"half an answer", "printf partial; exec sleep 30", false},
        {"never reads its input", "exec sleep 30", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueryChild child;
        ASSERT_TRUE(posix::startQuery(child, script(c.child), c.takesInput));
        // Kept aside because giving up sets child.pid to -1.
        const pid_t pid = child.pid;
        if (c.takesInput)
            posix::sendQuery(child, "pane\n");
        std::string output;
        EXPECT_FALSE(posix::takeAnswer(child, 1, output));
        EXPECT_TRUE(child.timedOut);
        EXPECT_EQ(child.pid, -1);
        EXPECT_FALSE(alive(pid));
    }
}

TEST(QueryChild, AProgramThatCannotRunGivesNoAnswer) {
    QueryChild child;
    EXPECT_FALSE(posix::startQuery(child, {"/nonexistent/tmux", "source-file", "-"}, true));
    EXPECT_EQ(child.pid, -1);
    std::string output;
    EXPECT_FALSE(posix::takeAnswer(child, 1, output));
    EXPECT_FALSE(posix::runForOutput(script("echo x; exit 2"), output));
    // Emptied so that the exact comparison sees only the second run's text.
    output.clear();
    EXPECT_TRUE(posix::runForOutput(script("echo x"), output));
    EXPECT_EQ(output, "x\n");
}

TEST(QueryChild, ItsPipesReachNoOtherChild) {
    // Another child holding the input's end would keep the first from ever
    // seeing the end of its question.
    QueryChild waiting;
    ASSERT_TRUE(posix::startQuery(waiting, script("cat"), true));
    std::string targets;
    // $$ is the shell's own pid, so the links listed are the descriptors the second child
    // inherited. The closing true gives status 0 even if a readlink fails on a descriptor already
    // closed.
    ASSERT_TRUE(posix::runForOutput(
        script("for f in /proc/$$/fd/*; do readlink \"$f\"; done; true"), targets));
    for (int end : {waiting.input, waiting.output}) {
        struct stat st;
        ASSERT_EQ(fstat(end, &st), 0);
        // Linux names a pipe's link by its inode, which fstat gives for our end too.
        const std::string pipe = "pipe:[" + std::to_string(st.st_ino) + "]";
        EXPECT_EQ(targets.find(pipe), std::string::npos) << pipe << " in\n" << targets;
    }
    posix::abandonQuery(waiting);
    EXPECT_EQ(waiting.pid, -1);
}

} // namespace

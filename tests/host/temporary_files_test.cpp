// A temporary file is recorded from the moment it exists: a fatal signal at
// any moment of its making finds it recorded and removes it.
#include "platform/host/temporary_files.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// Names that begin with a dot are not counted, which leaves out `.` and `..`: an empty directory
// gives 0.
int entriesIn(const std::string& directory) {
    DIR* d = opendir(directory.c_str());
    int count = 0;
    while (const dirent* e = readdir(d))
        count += e->d_name[0] != '.';
    closedir(d);
    return count;
}

// Runs as the signal handler, so it leaves through _exit, which runs no atexit handlers and
// flushes no stdio. Status 0 tells the parent that the removal ran; 2 and 3 are the child's own
// failures.
void removeAndLeave(int) {
    host::removeTemporaries();
    _exit(0);
}

// Makes and removes files for ever, as fast as it can, until a TERM comes.
// `ready` hears when the handler is in place.
[[noreturn]] void makeFilesUntilEnded(const std::string& prefix, int ready) {
    struct sigaction action = {};
    action.sa_handler = removeAndLeave;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    // Written only after sigaction: a TERM sent before that would end the child by its default
    // action, and the parent's WIFEXITED check would fail.
    if (write(ready, "r", 1) != 1)
        _exit(3);
    for (;;) {
        std::string name;
        int place = -1;
        int fd = host::createTemporary(AT_FDCWD, prefix, name, place);
        if (fd < 0)
            _exit(2);
        close(fd);
        // Unlinked first, forgotten second: a signal between the two finds a record of a file
        // already gone, while the other order would leave a file with no record.
        unlink(name.c_str());
        host::forgetTemporary(place);
    }
}

TEST(TemporaryFiles, ASignalAtAnyMomentOfTheirMakingLeavesNone) {
    std::string pattern = test_support::temporaryRoot() + "/vesk-temporaries-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    const std::string directory = pattern;
    for (int trial = 0; trial < 300; ++trial) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            makeFilesUntilEnded(directory + "/vesk-test-", ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        close(ready[1]);
        // Moves the signal through the making in steps of 50 microseconds, from 0 to 950: trial 23
        // waits 3 * 50 * 1000 = 150000 ns. Each delay comes up 15 times in 300 trials.
        const struct timespec wait = {0, (trial % 20) * 50 * 1000L};
        nanosleep(&wait, nullptr);
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "trial " << trial;
        ASSERT_EQ(entriesIn(directory), 0) << "trial " << trial;
    }
    rmdir(directory.c_str());
}

TEST(TemporaryFiles, TheNameIsNewEachTimeAndAbsoluteWhereThePrefixIs) {
    std::string pattern = test_support::temporaryRoot() + "/vesk-temporaries-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    const std::string prefix = std::string(pattern) + "/same-";
    std::string first, second;
    int a = -1, b = -1;
    int fdA = host::createTemporary(AT_FDCWD, prefix, first, a);
    int fdB = host::createTemporary(AT_FDCWD, prefix, second, b);
    ASSERT_GE(fdA, 0);
    ASSERT_GE(fdB, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind(prefix, 0), 0u);
    EXPECT_EQ(first.size(), prefix.size() + 6);
    EXPECT_NE(fcntl(fdA, F_GETFD) & FD_CLOEXEC, 0);
    close(fdA);
    close(fdB);
    // Neither file was forgotten, so both are still recorded and go here, though their descriptors
    // are closed.
    host::removeTemporaries();
    EXPECT_EQ(entriesIn(pattern), 0);
    rmdir(pattern.c_str());
}

} // namespace

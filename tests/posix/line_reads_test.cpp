// Keys from a pipe or a file are read a line at a time: what follows the
// line stays in the input, for the command that line starts.
#include "platform/posix/line_reads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The read end of a pipe, or a file opened for reading, holding `bytes`.
int sourceOf(bool pipe, const std::string& bytes) {
    if (pipe) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(ends[1]);
        return ends[0];
    }
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    int fd = dup(fileno(f));
    std::fclose(f);
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string next(int fd, size_t size = 4096) {
    char buffer[4096];
    ssize_t n = posix::readToLineEnd(fd, buffer, size);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : n == 0 ? "<end>" : "<error>";
}

TEST(LineReads, EachReadEndsAtTheFirstLineEndAndLeavesTheRest) {
    for (bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "file");
        int fd = sourceOf(pipe, "echo a\rsecond\nlast");
        EXPECT_EQ(next(fd), "echo a\r");
        // What another reader (the command) finds is the rest, untouched.
        char rest[7] = {};
        ASSERT_EQ(read(fd, rest, 6), 6);
        EXPECT_STREQ(rest, "second");
        EXPECT_EQ(next(fd), "\n");
        EXPECT_EQ(next(fd), "last");
        EXPECT_EQ(next(fd), "<end>");
        close(fd);
    }
}

TEST(LineReads, ALongLineComesInBufferSizedParts) {
    for (bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "file");
        int fd = sourceOf(pipe, std::string(10, 'x') + "\r");
        EXPECT_EQ(next(fd, 4), "xxxx");
        EXPECT_EQ(next(fd, 4), "xxxx");
        EXPECT_EQ(next(fd, 4), "xx\r");
        EXPECT_EQ(next(fd), "<end>");
        close(fd);
    }
}

} // namespace

/*
 * Checks host::readFully on real files: how many bytes come back, what errno says afterwards, and
 * that a read at a given position leaves the descriptor's own position alone, while -1 reads from
 * there and moves it.
 */
#include "platform/host/whole_io.h"
#include "tests/host/files_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <string>

namespace {

using files_test::TempTree;

std::string read(int fd, std::size_t count, off_t at) {
    // Sets the limit for `count`: at most 64 bytes.
    uint8_t buffer[64] = {};
    std::size_t n = host::readFully(fd, buffer, count, at);
    return std::string(reinterpret_cast<const char*>(buffer), n);
}

TEST(ReadFully, FromAPositionLeavesTheDescriptorWhereItWas) {
    TempTree tree;
    tree.file("DATA", "0123456789");
    int fd = open(tree.at("DATA").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(read(fd, 2, -1), "01"); // at the descriptor's position, which moves
    EXPECT_EQ(read(fd, 4, 5), "5678");
    EXPECT_EQ(read(fd, 8, 6), "6789"); // the file ends first
    EXPECT_EQ(read(fd, 4, 10), "");
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 2);
    EXPECT_EQ(read(fd, 3, -1), "234");
    close(fd);
}

TEST(ReadFully, AShortCountTellsTheFileEndFromAnError) {
    TempTree tree;
    tree.file("DATA", "0123");
    uint8_t buffer[8];
    int fd = open(tree.at("DATA").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A stale value, so that the 0 below shows readFully clearing errno when the file merely ends
    // early.
    errno = EBADF;
    EXPECT_EQ(host::readFully(fd, buffer, sizeof buffer, 0), 4u);
    EXPECT_EQ(errno, 0);
    close(fd);
    int directory = open(tree.root().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    // A directory opens but cannot be read: the count is 0, as at a file's end, and only errno
    // tells the two apart.
    EXPECT_EQ(host::readFully(directory, buffer, sizeof buffer, 0), 0u);
    EXPECT_EQ(errno, EISDIR);
    close(directory);
}

} // namespace

#include "platform/dos.h"
#include "platform/host/host.h"
#include "tests/host/files_fixture.h"

#include <sys/resource.h>
#include <sys/wait.h>

namespace {

using files_test::str;
using files_test::TempTree;
using files_test::text;

const uint8_t* bytesOf(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

TEST(FileIo, ReadAndWriteInPlace) {
    TempTree tree;
    tree.directory("sub");
    tree.file("sub/data.bin", "hello world");
    int16_t h = openReadWrite(text("C:sub\\data.bin"));
    ASSERT_NE(h, 0);
    EXPECT_EQ(fileLength(h), 11u);
    uint8_t buffer[16] = {};
    EXPECT_EQ(readBytes(h, buffer, 5), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "hello");
    EXPECT_EQ(fileLength(h), 11u); // the position is not the length's business
    EXPECT_EQ(readBytes(h, buffer, 16), 6);
    EXPECT_TRUE(host::writeBytes(h, 7, bytesOf("WORLD"), 5));
    EXPECT_TRUE(host::writeBytes(h, 12, bytesOf("!"), 1)); // just past the end grows it
    EXPECT_FALSE(host::writeBytes(h, 0, bytesOf("x"), 1)); // positions count from 1
    EXPECT_TRUE(closeAll());
    EXPECT_EQ(tree.read("sub/data.bin"), "hello WORLD!");

    // A closed handle, like handle 0, names no file.
    for (int16_t gone : {h, int16_t(0), int16_t(-1), int16_t(99)}) {
        EXPECT_EQ(fileLength(gone), 0u);
        EXPECT_EQ(readBytes(gone, buffer, 1), 0);
        EXPECT_FALSE(host::writeBytes(gone, 1, bytesOf("x"), 1));
    }
    EXPECT_EQ(str(lastFileError()), "Bad file descriptor");
}

// Until closeAll the file on disk is the old one; then the whole new one
// replaces it, and no copy is left beside it.
TEST(FileIo, WritesReachTheFileWholeAtClose) {
    TempTree tree;
    tree.file("data.bin", "old contents");
    int16_t h = openReadWrite(text("data.bin"));
    ASSERT_NE(h, 0);
    EXPECT_TRUE(host::writeBytes(h, 1, bytesOf("NEW"), 3));
    EXPECT_TRUE(host::writeBytes(h, 5, bytesOf("CONTENTS"), 8));
    EXPECT_EQ(tree.read("data.bin"), "old contents");
    uint8_t buffer[16] = {};
    EXPECT_EQ(readBytes(h, buffer, 16), 0); // the position is past the last write
    EXPECT_EQ(fileLength(h), 12u);
    EXPECT_TRUE(closeAll());
    EXPECT_EQ(tree.read("data.bin"), "NEW CONTENTS");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.root()), {}), 1);

    // A handle closed without a write leaves the file as it was, inode and all.
    struct stat before, after;
    ASSERT_EQ(stat(tree.at("data.bin").c_str(), &before), 0);
    ASSERT_NE(openReadWrite(text("data.bin")), 0);
    EXPECT_TRUE(closeAll());
    ASSERT_EQ(stat(tree.at("data.bin").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST(FileIo, OpeningFails) {
    TempTree tree;
    tree.directory("sub");
    tree.file("readonly", "x");
    chmod(tree.at("readonly").c_str(), 0444);
    for (const char* name : {"missing", "sub", "", "D:readonly", "C:"})
        EXPECT_EQ(openReadWrite(text(name)), 0) << name;
    if (geteuid() != 0) { // root opens it anyway
        EXPECT_EQ(openReadWrite(text("readonly")), 0);
    }
    EXPECT_TRUE(closeAll());
}

// In a child, so that the limit and a hang stay there: a write past the
// file-size limit fails with its reason, and the file is as it was.
TEST(FileIo, AFailingWriteIsReported) {
    TempTree tree;
    tree.file("data.bin", std::string(4096, 'x'));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit = {1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        int16_t h = openReadWrite(text(tree.at("data.bin").c_str()));
        bool ok = h != 0 && !host::writeBytes(h, 1, bytesOf("data"), 4) &&
                  str(lastFileError()) == "File too large" && closeAll();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(tree.read("data.bin"), std::string(4096, 'x'));
}

// A FIFO without a writer or a device must neither hang the open nor be
// taken for a file: each in a child that is given five seconds.
TEST(FileIo, OnlyARegularFileIsOpenedAndNothingWaits) {
    TempTree tree;
    ASSERT_EQ(mkfifo(tree.at("fifo").c_str(), 0600), 0);
    tree.file("image", std::string(100, 'x'));
    for (std::string path : {tree.at("fifo"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(5);
            uint8_t buffer[100];
            bool ok = openReadWrite(text(path.c_str())) == 0 &&
                      str(lastFileError()) == "is not a regular file" &&
                      !host::loadExactFile(path.c_str(), buffer, 100);
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

TEST(OwnFiles, OnlyAFileOfExactlyTheSize) {
    TempTree tree;
    tree.file("image", "0123456789");
    tree.directory("sub");
    uint8_t buffer[12] = {};
    EXPECT_TRUE(host::loadExactFile(tree.at("image").c_str(), buffer, 10));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), "0123456789");
    EXPECT_FALSE(host::loadExactFile(tree.at("image").c_str(), buffer, 9));
    EXPECT_FALSE(host::loadExactFile(tree.at("image").c_str(), buffer, 11));
    EXPECT_FALSE(host::loadExactFile(tree.at("missing").c_str(), buffer, 10));
    EXPECT_FALSE(host::loadExactFile(tree.at("sub").c_str(), buffer, 0));
}

TEST(OwnFiles, TheExecutablesDirectory) {
    std::string directory = host::executableDirectory("ignored");
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    EXPECT_EQ(access((directory + "vesk_posix_tests").c_str(), X_OK), 0) << directory;
}

} // namespace

/*
 * Checks how a POSIX path is turned into a DOS-style one of at most 40 characters. A table of
 * literal paths covers the conversion itself; the later tests move the process into real
 * directories and compare what is reported. They enter folders by relative name, so each relies on
 * its TempTree being the current directory.
 */
#include "platform/dos.h"
#include "platform/host/current_directory.h"
#include "platform/host/host.h"
#include "tests/host/files_fixture.h"

#include <algorithm>

namespace {

using files_test::ScopedEnv;
using files_test::str;
using files_test::TempTree;

TEST(CurrentDirectory, DosFormAtMostFortyCharacters) {
    ScopedEnv utf8("LC_ALL", "C.UTF-8");
    const std::string name37(37, 'd');
    const std::string name50 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
    struct Case {
        std::string posix;
        std::string dos;
    };
    // A shortened path starts with "C:\\...\\", 7 characters, which leaves 33. The lister path
    // would take 41 in full, so "home" goes and the rest fits exactly; a last folder of 37 is
    // itself cut to its first 33.
    const Case cases[] = {
        {"/", "C:\\"},
        {"/home/ann/src", "C:\\home\\ann\\src"},
        {"/" + name37, "C:\\" + name37}, // exactly 40
        {"/home/someone/work/projects/vesk/lister",
         "C:\\...\\someone\\work\\projects\\vesk\\lister"},
        {"/a/" + name37, "C:\\...\\" + name37.substr(0, 33)},
        {"/a/b/" + name50, "C:\\...\\" + name50.substr(0, 33)},
        {"/tmp/\xC3\xBC"
         "ber",
         "C:\\tmp\\\x81"
         "ber"},
        {"/tmp/new\nline\r", "C:\\tmp\\new?line?"}, // would end the prompt's row
        {"/tmp/tab\t", "C:\\tmp\\tab\t"},
        {"//srv//data/", "C:\\srv\\data"}, // empty parts are no folders
        {"/srv/data/", "C:\\srv\\data"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string dos = str(host::dosFormOfDirectory(c.posix));
        EXPECT_EQ(dos, c.dos) << c.posix;
        EXPECT_LE(dos.size(), 40u);
    }
}

TEST(CurrentDirectory, TheWorkingDirectory) {
    TempTree tree;
    tree.directory("sub");
    ASSERT_EQ(chdir("sub"), 0);
    std::string expected = "C:" + tree.root() + "\\sub";
    std::replace(expected.begin(), expected.end(), '/', '\\');
    // The temporary root's length depends on the machine; past 40 characters the result is
    // shortened and could not equal the full path.
    if (expected.size() <= 40) {
        EXPECT_EQ(str(host::currentDirectory()), expected);
    }
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(str(host::currentDirectory()), "C:\\");
}

TEST(CurrentDirectory, ADirectoryRemovedUnderTheProgramIsStillNamed) {
    TempTree tree;
    tree.directory("gone");
    ASSERT_EQ(chdir("gone"), 0);
    const std::string gone = tree.at("gone");
    EXPECT_EQ(host::workingDirectory(), gone);
    // From here the system has no path for the current directory, yet the name given before the
    // removal must still come back.
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    EXPECT_EQ(host::workingDirectory(), gone);
    EXPECT_EQ(str(host::currentDirectory()), str(host::dosFormOfDirectory(gone)));
    // Back in a directory that exists, that one is named again.
    ASSERT_EQ(chdir(tree.root().c_str()), 0);
    EXPECT_EQ(host::workingDirectory(), tree.root());
}

} // namespace

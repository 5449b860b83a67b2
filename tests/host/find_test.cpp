#include "platform/dos.h"
#include "platform/host/host.h"
#include "tests/host/files_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace {

using files_test::ScopedEnv;
using files_test::str;
using files_test::TempTree;
using files_test::text;

std::vector<std::string> found(const std::string& pattern) {
    std::vector<std::string> names;
    for (Text t = findFirst(text(pattern)); !t.empty(); t = findNext())
        names.push_back(str(t));
    std::sort(names.begin(), names.end());
    return names;
}

long openDescriptors() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator{});
}

// The k-th of a directory's names long enough that a few thousand of them
// take more than one read.
std::string longName(int k) {
    char name[64];
    std::snprintf(name, sizeof name, "a-long-name-that-fills-the-reads-%05d.txt", k);
    return name;
}

std::string backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Ordinary files beside everything a search must pass over.
class Find : public ::testing::Test {
  protected:
    Find() {
        tree.file("Alpha.TXT");
        tree.file("beta.txt");
        tree.file("gamma");
        tree.file(".hidden.txt");
        tree.file("\xC3\xBC"
                  "ber.txt");                      // "über" in UTF-8
        tree.file("\xE6\x97\xA5\xE6\x9C\xAC.txt"); // no PC form
        tree.directory("sub");
        tree.file("sub/inner.txt");
        tree.directory("folder.txt");
        tree.link("link.txt", "beta.txt");
        tree.link("dirlink.txt", "sub");
        tree.link("broken.txt", "nowhere");
        EXPECT_EQ(mkfifo(tree.at("pipe.txt").c_str(), 0644), 0);
    }
    ScopedEnv utf8{"LC_ALL", "C.UTF-8"};
    TempTree tree;
};

TEST_F(Find, OnlyOrdinaryVisibleFilesInPcCharacters) {
    const std::vector<std::string> txt = {"??.txt", "Alpha.TXT", "beta.txt", "link.txt",
                                          "\x81"
                                          "ber.txt"};
    EXPECT_EQ(found("*.txt"), txt);
    EXPECT_EQ(found("*.*").size(), txt.size() + 1); // and gamma
    EXPECT_EQ(found("*."), std::vector<std::string>{"gamma"});
    EXPECT_EQ(found("GAMMA"), std::vector<std::string>{"gamma"}); // case as the directory has it
    EXPECT_EQ(found("\x9A*"), std::vector<std::string>{"\x81"
                                                       "ber.txt"});
}

TEST_F(Find, DrivesAndDirectories) {
    const std::vector<std::string> inner = {"inner.txt"};
    const std::vector<std::string> none;
    const std::string root = backslashed(tree.root());
    struct Case {
        std::string pattern;
        const std::vector<std::string>& names;
    };
    const Case cases[] = {
        {"sub\\*.*", inner},
        {"sub/*.*", inner},
        {"C:sub\\*.TXT", inner},
        {"c:sub/inner.txt", inner},
        {"C:" + root + "\\sub\\*", inner},
        {root + "/sub\\*", inner},
        {"sub\\..\\sub\\*", inner},
        {"D:*.*", none},
        {"d:\\*.*", none},
        {"sub\\", none},
        {"sub/", none},
        {"C:", none},
        {"sub", none}, // a directory is never found
        {"nosuch\\*.*", none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.pattern), c.names) << c.pattern;
}

TEST_F(Find, EachSearchStartsAfreshAndEndsForGood) {
    EXPECT_FALSE(findFirst(text("*.txt")).empty());
    EXPECT_EQ(str(findFirst(text("gamma"))), "gamma");
    EXPECT_TRUE(findNext().empty());
    EXPECT_TRUE(findNext().empty());
    findFirst(text("*.txt"));
    EXPECT_TRUE(findFirst(text("D:*.*")).empty());
    EXPECT_TRUE(findNext().empty()); // nothing left over from the search before
}

// A directory far larger than what one read of it gives: every ordinary
// file comes back once, whatever lies beside it.
TEST(FindLargeDirectory, EveryNameOnce) {
    ScopedEnv utf8{"LC_ALL", "C.UTF-8"};
    TempTree tree;
    std::vector<std::string> expected;
    for (int k = 0; k < 3000; ++k) {
        const std::string name = longName(k);
        if (k % 100 == 0) {
            tree.directory(name); // passed over
            tree.file("." + name);
            continue;
        }
        tree.file(name);
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found("*.*"), expected);
    EXPECT_EQ(found("*5.TXT").size(), 300u); // k ending in 5, never a multiple of 100
}

// Names are copied a word at a time: every length around a word's end, and
// a byte beyond ASCII in each place of one, come back whole.
TEST(FindNameLengths, EveryLengthAndEveryPlaceOfAByteBeyondAscii) {
    ScopedEnv utf8{"LC_ALL", "C.UTF-8"};
    TempTree tree;
    std::vector<std::string> expected;
    for (size_t length : {1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 246, 247, 248, 249, 250, 255}) {
        std::string name(length, 'a');
        name[0] = static_cast<char>('A' + length % 26);
        name.back() = 'z';
        tree.file(name);
        expected.push_back(name);
    }
    for (size_t at = 1; at < 18; ++at) {
        std::string name = "b" + std::string(16, 'x');
        name.replace(at, 1, "\xC3\xA9"); // e acute in UTF-8: one PC character
        tree.file(name);
        expected.push_back(std::string(name).replace(at, 2, "\x82"));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found("*"), expected);
}

// The directory is read while the names are handed out; a search given up
// half-way, or run to its end, leaves no descriptor open.
TEST_F(Find, SearchesLeaveNoDescriptorOpen) {
    EXPECT_EQ(found("gamma").size(), 1u);
    const auto before = openDescriptors();
    EXPECT_FALSE(findFirst(text("*.*")).empty());
    EXPECT_FALSE(findNext().empty());
    EXPECT_EQ(found("*.txt").size(), 5u);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_TRUE(findFirst(text("nosuch\\*.*")).empty());
    EXPECT_EQ(openDescriptors(), before);
}

// The first records of the current directory read ahead while the program
// waits: the first search takes them only when it opens that very
// directory, and the names come out as if it had read them itself.
TEST_F(Find, RecordsReadAheadServeOnlyTheDirectoryTheyAreOf) {
    const std::vector<std::string> all = found("*.*");
    const std::vector<std::string> txt = found("*.txt");
    const std::vector<std::string> inner = {"inner.txt"};
    const std::vector<std::string> none;
    struct Case {
        const char* what;
        const char* before; // a directory to go to first, or nullptr
        std::string first;  // the first search
        const std::vector<std::string>& names;
    };
    const Case cases[] = {
        {"the usual first search", nullptr, "*.*", all},
        {"a pattern in that directory", nullptr, "*.TXT", txt},
        {"the same directory by another name", nullptr, "sub\\..\\*.*", all},
        {"another directory", nullptr, "sub\\*.*", inner},
        {"the program moved on", "sub", "*.*", inner},
        {"no search at all", nullptr, "D:*.*", none},
    };
    const auto before = openDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::readAheadFirstSearch();
        if (c.before != nullptr) {
            ASSERT_EQ(chdir(c.before), 0);
        }
        EXPECT_EQ(found(c.first), c.names);
        EXPECT_EQ(openDescriptors(), before);
        ASSERT_EQ(chdir(tree.root().c_str()), 0);
        EXPECT_EQ(found("*.*"), all); // later searches read for themselves
    }
}

TEST(FindLargeDirectory, RecordsReadAheadAreFollowedByTheRest) {
    ScopedEnv utf8{"LC_ALL", "C.UTF-8"};
    TempTree tree;
    std::vector<std::string> expected;
    for (int k = 0; k < 3000; ++k) {
        tree.file(longName(k));
        expected.push_back(longName(k));
    }
    host::readAheadFirstSearch();
    EXPECT_EQ(found("*.*"), expected);
}

TEST_F(Find, NothingIsReadAheadForACommandTail) {
    // The tail says where the first search goes: nothing is opened for it.
    char program[] = "vesk", spec[] = "sub\\*.*";
    char* arguments[] = {program, spec, nullptr};
    const auto before = openDescriptors();
    host::rememberArguments(2, arguments);
    host::readAheadFirstSearch();
    EXPECT_EQ(openDescriptors(), before);
    host::rememberArguments(0, nullptr);
}

} // namespace

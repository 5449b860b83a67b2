#include "modifier_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace modifier_test {
namespace {

using ModifierFile = ModifierRun;

const std::string kRefusal = "Not the correct version.\r\n";

TEST_F(ModifierFile, RefusesAMissingFileOrOneOfAnotherLength) {
    struct Case {
        const char* name;
        long size; // -1: no file at all
        const char* error;
    } cases[] = {{"missing", -1, "vesk-mod: vesk.com: No such file or directory\n"},
                 {"one byte short", 9029, "vesk-mod: vesk.com: 9029 bytes, not 9030\n"},
                 {"one byte long", 9031, "vesk-mod: vesk.com: 9031 bytes, not 9030\n"},
                 {"empty", 0, "vesk-mod: vesk.com: 0 bytes, not 9030\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memory::reset();
        // Takes away the file of the case before; removing a name that does not exist is no error.
        std::filesystem::remove("vesk.com");
        std::vector<uint8_t> bytes;
        if (c.size >= 0) {
            bytes = noisyImage();
            // Cuts the image or pads it with 0x5a, so that the length is what is wrong: 9029 loses
            // the last byte, 9031 gains one.
            bytes.resize(static_cast<size_t>(c.size), 0x5a);
            writeFile("vesk.com", bytes);
        }
        std::set<std::string> before = names();
        // Sets the screen up as if the program had been started from a command line on row 3, so
        // the message is expected at the cursor on row 4.
        memory::setRow(3, "C:\\>vesk-mod");
        memory::setCursor(4, 1);
        // Queued so that a run that accepted the file would quit normally with 0 and fail the
        // check for exit code 1.
        memory::pushText("999\r");
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(memory::consoleOutput(), kRefusal);
        EXPECT_EQ(memory::errorOutput(), c.error);
        // At the cursor, the screen kept.
        EXPECT_EQ(memory::clearCount(), 0);
        EXPECT_EQ(memory::rowTrimmed(3), "C:\\>vesk-mod");
        EXPECT_EQ(memory::rowTrimmed(4), "Not the correct version.");
        EXPECT_EQ(names(), before);
        if (c.size >= 0) {
            EXPECT_EQ(readFile("vesk.com"), bytes);
        }
    }
}

TEST_F(ModifierFile, RefusesAFileItCannotWrite) {
    std::vector<uint8_t> image = noisyImage();
    writeFile("vesk.com", image);
    std::filesystem::permissions("vesk.com", std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
    memory::pushText("1\rX\r\r999\r");
    const std::string error = "vesk-mod: vesk.com: Permission denied\n";
    // Permission bits do not stop root, so only an ordinary user can run the check directly.
    if (geteuid() != 0) {
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(memory::consoleOutput(), kRefusal);
        EXPECT_EQ(memory::errorOutput(), error);
        EXPECT_EQ(readFile("vesk.com"), image);
        return;
    }
    // Root may write any file: the run happens in a child that gives up
    // root for an ordinary user first.
    std::filesystem::permissions(directory_, std::filesystem::perms::owner_all |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_exec);
    // The child gets a copy of the backend, queued keys included, and keeps the working directory,
    // so it can call run() as it is.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would fail.
        bool ok = setgid(65534) == 0 && setuid(65534) == 0;
        // The child's output is in its own memory, out of the parent's sight, so it compares here
        // and hands over only an exit status.
        ok = ok && run() == 1 && memory::consoleOutput() == kRefusal &&
             memory::errorOutput() == error;
        // _exit skips destructors and exit handlers, so the child neither cleans up the parent's
        // directory nor reports test results a second time.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile("vesk.com"), image);
}

// "vesk.com" itself first; else the one name that is it in other letter case.
TEST_F(ModifierFile, FindsTheImageByNameInAnyCase) {
    // Names differing only in case must be able to stand side by side, so this needs a
    // case-sensitive file system. The last case shows that the whole name has to match: a
    // shortened or prefixed one counts as missing.
    struct Case {
        std::vector<std::string> present;
        const char* changed; // "" when refused
        const char* error;
    } cases[] = {
        {{"VESK.COM"}, "VESK.COM", ""},
        {{"Vesk.Com", "OTHER.COM"}, "Vesk.Com", ""},
        {{"vesk.com", "VESK.COM"}, "vesk.com", ""},
        {{"VESK.COM", "vesk.Com"},
         "",
         "vesk-mod: vesk.com: more than one file of that name in other letter case\n"},
        {{"VESK.CO", "XVESK.COM"}, "", "vesk-mod: vesk.com: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present.front());
        memory::reset();
        for (const auto& entry : std::filesystem::directory_iterator(directory_))
            std::filesystem::remove(entry.path());
        for (const std::string& name : c.present)
            writeFile(name, noisyImage());
        // Changes the first character of rule 1's type text, turning ".COM" into "#COM", which
        // marks the file that was written.
        memory::pushText("1\r#\r\r999\r");
        EXPECT_EQ(run(), std::string(c.changed).empty() ? 1 : 0);
        EXPECT_EQ(memory::errorOutput(), c.error);
        for (const std::string& name : c.present) {
            // An empty `changed` equals no file name, so after a refusal every file must still
            // hold ".COM".
            bool changed = name == c.changed;
            EXPECT_EQ(typeTextIn(readFile(name), 1), changed ? "#COM" : ".COM") << name;
        }
        // The file is written back under the name it was found by, with no second one in another
        // case beside it.
        EXPECT_EQ(names(), std::set<std::string>(c.present.begin(), c.present.end()));
        if (std::string(c.changed).empty()) {
            EXPECT_EQ(memory::consoleOutput(), kRefusal);
        }
    }
}

TEST_F(ModifierFile, AFailedWriteBackIsReported) {
    std::vector<uint8_t> image = noisyImage();
    writeFile("VESK.COM", image);
    memory::failWrites(true);
    memory::pushText("1\rX\r\r999\r");
    EXPECT_EQ(run(), 1);
    std::string output = memory::consoleOutput();
    const std::string message = "Cannot write VESK.COM: Input/output error\r\n"
                                "The change was not saved: VESK.COM is as it was. Run vesk-mod "
                                "again to save it.\r\n";
    ASSERT_GE(output.size(), message.size());
    EXPECT_EQ(output.substr(output.size() - message.size()), message);
    EXPECT_EQ(memory::rowTrimmed(19), "Cannot write VESK.COM: Input/output error");
    EXPECT_EQ(memory::errorOutput(), "vesk-mod: Cannot write VESK.COM: Input/output error\n");
    EXPECT_EQ(readFile("VESK.COM"), image);
}

} // namespace
} // namespace modifier_test

// The keyboard reading a flood from standard input: an escape sequence far
// longer than any key's is dropped as it arrives, the key after it still
// comes, and the bytes held back stay few.
#include "platform/posix/terminal.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Standard input from a pipe for a scope; nothing is drawn meanwhile.
class PipedKeyboard {
  public:
    PipedKeyboard() {
        savedIn_ = dup(STDIN_FILENO);
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        writer_ = ends[1];
        posix::TerminalSession& s = posix::session();
        if (s.screen.cells.empty()) { // as startPlatform leaves it without a terminal
            s.terminal.rows = 25;
            s.terminal.columns = 80;
            s.screen.reset(25);
        }
        s.screen.takeDamage();
        posix::keyboardInput().pending.clear();
        posix::keyboardInput().pendingTaken = 0;
        s.inputEnded = false;
    }
    ~PipedKeyboard() {
        if (writer_ >= 0)
            close(writer_);
        dup2(savedIn_, STDIN_FILENO);
        close(savedIn_);
        posix::session().inputEnded = false;
    }
    // Writes everything from a thread of its own, then closes the pipe.
    std::thread send(std::string bytes) {
        int fd = writer_;
        writer_ = -1;
        return std::thread([fd, bytes] {
            size_t done = 0;
            while (done < bytes.size()) {
                ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<size_t>(n);
            }
            close(fd);
        });
    }

    // Each part after the one before, `pauseMs` later, then the pipe closed.
    std::thread sendInParts(std::vector<std::string> parts, int pauseMs) {
        int fd = writer_;
        writer_ = -1;
        return std::thread([fd, parts, pauseMs] {
            for (size_t i = 0; i < parts.size(); ++i) {
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                if (write(fd, parts[i].data(), parts[i].size()) !=
                    static_cast<ssize_t>(parts[i].size()))
                    break;
            }
            close(fd);
        });
    }

  private:
    int savedIn_ = -1, writer_ = -1;
};

KeyEvent nextRealKey() {
    for (;;) {
        KeyEvent k = readKey();
        if (k.kind != keyNone)
            return k;
    }
}

TEST(Keyboard, AFloodOfParameterBytesIsDroppedAsItArrives) {
    constexpr size_t kFlood = 4 << 20;
    // (flood, what ends it): its final byte, or a key that cuts it short.
    struct Case {
        const char* what;
        std::string end;
        KeyEvent first;
    } cases[] = {{"final byte", "~x", {keyCharacter, 'x'}},
                 {"cut by an arrow", "\x1b[Ax", {keyExtended, 72}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PipedKeyboard keyboard;
        std::thread writer = keyboard.send("\x1b[" + std::string(kFlood, '1') + c.end);
        KeyEvent k = nextRealKey();
        EXPECT_EQ(k.kind, c.first.kind);
        EXPECT_EQ(k.code, c.first.code);
        // Never more held than a read and the longest sequence.
        EXPECT_LT(posix::keyboardInput().pending.capacity(), 64u * 1024);
        if (c.first.kind == keyExtended) {
            k = nextRealKey();
            EXPECT_EQ(k.kind, keyCharacter);
            EXPECT_EQ(k.code, 'x');
        }
        EXPECT_EQ(nextRealKey().kind, keyInputEnded);
        writer.join();
    }
}

// A report that comes after its wait, even one that reads like a modified
// F3, is used up when it arrives; with none awaited, the same bytes are
// Ctrl-F3.
TEST(Keyboard, ALateCursorReportIsNoKey) {
    for (int awaited : {1, 0}) {
        SCOPED_TRACE(awaited);
        PipedKeyboard keyboard;
        posix::keyboardInput().reportsAwaited = awaited;
        std::thread writer = keyboard.send("\x1b[1;5Rx");
        KeyEvent k = nextRealKey();
        if (awaited == 0) {
            EXPECT_EQ(k.kind, keyExtended);
            EXPECT_EQ(k.code, 96);
            k = nextRealKey();
        }
        EXPECT_EQ(k.kind, keyCharacter);
        EXPECT_EQ(k.code, 'x');
        EXPECT_EQ(posix::keyboardInput().reportsAwaited, 0);
        EXPECT_EQ(nextRealKey().kind, keyInputEnded);
        writer.join();
    }
}

// The keys a run of parts gives, `pauseMs` apart, up to the end of input:
// characters as themselves, Esc as '^', Enter as '|'.
std::string keysOf(std::vector<std::string> parts, int pauseMs) {
    PipedKeyboard keyboard;
    posix::keyboardInput().inPaste = false;
    posix::keyboardInput().markerSeen = 0;
    std::thread writer = keyboard.sendInParts(std::move(parts), pauseMs);
    std::string keys;
    for (KeyEvent k = nextRealKey(); k.kind != keyInputEnded; k = nextRealKey())
        keys += k.kind != keyCharacter ? '?' : k.code == 27 ? '^' : k.code == 13 ? '|' : k.code;
    writer.join();
    return keys;
}

// A paste marker split across reads, its rest later than an escape
// sequence's: the marker still begins or ends the paste, so pasted text is
// typed, never run, and Enter after the paste is Enter again.
TEST(Keyboard, APasteMarkerSplitAcrossReadsIsStillOne) {
    struct Case {
        const char* what;
        std::vector<std::string> parts;
        int pauseMs;
        const char* keys;
    } cases[] = {
        {"end split after its ESC", {"\x1b[200~echo hi\x1b", "[201~\r"}, 80, "echo hi|"},
        {"end split in its middle", {"\x1b[200~echo hi\x1b[20", "1~\r"}, 80, "echo hi|"},
        {"end split after its ESC, long", {"\x1b[200~ab\x1b", "[201~\r"}, 1500, "ab|"},
        {"start split after its ESC", {"\x1b", "[200~touch X\r\x1b[201~"}, 80, "touch X"},
        {"start split after ESC [", {"\x1b[", "200~touch X\r\x1b[201~"}, 80, "touch X"},
        {"start split before its end", {"\x1b[200", "~touch X\r\x1b[201~"}, 80, "touch X"},
        // Esc to clear the line, then a paste whose start is split.
        {"start split after its ESC, Esc just before",
         {"\x1b", "\x1b", "[200~touch X\r\x1b[201~"},
         80,
         "touch X"},
        // Esc typed alone, and keys long after it, are still keys.
        {"Esc, then the same bytes typed later", {"\x1b", "[200~a\r"}, 1500, "^[200~a|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A lone ESC taken for Esc before its rest came acts as Esc, which
        // only clears the line; a machine too busy to see the pause may not.
        // Leading Escs are therefore not counted.
        std::string keys = keysOf(c.parts, c.pauseMs);
        while (keys.size() > 1 && keys[0] == '^' && c.keys[0] != '^')
            keys.erase(0, 1);
        EXPECT_EQ(keys, c.keys);
        EXPECT_FALSE(posix::keyboardInput().inPaste);
    }
}

// The paste's start split anywhere, its parts apart by gaps that together
// stay within its time: the pasted line end never runs the line.
TEST(Keyboard, APasteStartSplitAnywhereWithinItsTimeIsStillOne) {
    struct Case {
        std::vector<std::string> parts;
        int pauseMs;
    } cases[] = {
        {{"\x1b", "[20", "0~touch X\r\x1b[201~"}, 70},
        {{"\x1b", "[", "2", "0", "0", "~touch X\r\x1b[201~"}, 70},
        {{"\x1b[", "2", "00~touch X\r\x1b[201~"}, 150},
        {{"\x1b", "[2", "00", "~touch X\r\x1b[201~"}, 200},
        {{"\x1b[20", "0~touch X\r\x1b[201~"}, 600},
        {{"\x1b", "[200~touch X\r\x1b[201~"}, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.parts) + " " + std::to_string(c.pauseMs));
        std::string keys = keysOf(c.parts, c.pauseMs);
        while (!keys.empty() && keys[0] == '^') // Esc taken before its rest came
            keys.erase(0, 1);
        EXPECT_EQ(keys, "touch X");
    }
}

// A paste whose end never comes ends after a second without bytes, what it
// brought typed: Enter then runs the line again.
TEST(Keyboard, APasteWithoutItsEndEndsAfterASecondOfSilence) {
    EXPECT_EQ(keysOf({"\x1b[200~ab\rc", "\r"}, 1300), "abc|");
    EXPECT_FALSE(posix::keyboardInput().inPaste);
}

} // namespace

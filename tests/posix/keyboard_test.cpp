// The keyboard reading a flood from standard input: an escape sequence far
// longer than any key's is dropped as it arrives, the key after it still
// comes, and the bytes held back stay few.
#include "platform/posix/terminal.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unistd.h>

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
        s.screen.changed = false;
        s.pending.clear();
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
        EXPECT_LT(posix::session().pending.capacity(), 64u * 1024);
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
        posix::session().reportsAwaited = awaited;
        std::thread writer = keyboard.send("\x1b[1;5Rx");
        KeyEvent k = nextRealKey();
        if (awaited == 0) {
            EXPECT_EQ(k.kind, keyExtended);
            EXPECT_EQ(k.code, 96);
            k = nextRealKey();
        }
        EXPECT_EQ(k.kind, keyCharacter);
        EXPECT_EQ(k.code, 'x');
        EXPECT_EQ(posix::session().reportsAwaited, 0);
        EXPECT_EQ(nextRealKey().kind, keyInputEnded);
        writer.join();
    }
}

} // namespace

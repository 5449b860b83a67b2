#include "platform/posix/keyboard.h"
#include "platform/cells/line_input.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/terminal.h"
#include "platform/screen.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

// Nothing pending: readKey waits for a byte or a signal, however long.
constexpr int kIdleWaitMs = -1;
// A lone ESC is the Esc key once this long has passed without more bytes.
constexpr int kEscapeWaitMs = 50;
// Bytes that can only be the beginning of a paste marker wait this long for
// its rest; a beginning given up stays one this long for bytes that
// complete it, so a marker split across reads is still a marker.
constexpr int kPasteMarkerWaitMs = 1000;
// How long the terminal's answer to "where is the cursor" is awaited: short
// until the terminal has shown it answers at all, then long enough for a
// slow link or a busy machine.
constexpr int kFirstReportWaitMs = 300;
constexpr int kReportWaitMs = 3000;

using Clock = std::chrono::steady_clock;

// How much of a paste marker was given up when its rest was late; 0 once
// bytes that complete it would come too late to make it a marker.
size_t markerSeen(posix::KeyboardInput& k) {
    if (k.markerSeen != 0 && Clock::now() > k.markerSeenUntil)
        k.markerSeen = 0;
    return k.markerSeen;
}

posix::DecodeOptions options(posix::TerminalSession& s, bool final) {
    posix::KeyboardInput& k = posix::keyboardInput();
    posix::DecodeOptions o;
    o.utf8 = s.options.utf8;
    o.final = final;
    o.inPaste = k.inPaste;
    o.awaitingReport = k.reportsAwaited > 0;
    o.markerSeen = markerSeen(k);
    return o;
}

// How much of a paste marker the pending bytes begin, after what was seen.
size_t markerBegun(posix::KeyboardInput& k) {
    const std::string& p = k.pending;
    return posix::pasteMarkerBegun(reinterpret_cast<const uint8_t*>(p.data()), p.size(),
                                   markerSeen(k), k.inPaste);
}

posix::Decoded decodePending(const posix::KeyboardInput& k, const posix::DecodeOptions& o) {
    const std::string& p = k.pending;
    return posix::decodeKey(reinterpret_cast<const uint8_t*>(p.data()), p.size(), o);
}

// The next key; keyNone when none came within `waitMs`.
KeyEvent nextKey(posix::TerminalSession& s, int waitMs) {
    posix::KeyboardInput& k = posix::keyboardInput();
    for (;;) {
        posix::takeSignalsOnceStarted();
        if (k.skippingSequence) {
            bool ended = false;
            std::string& p = k.pending;
            p.erase(0, posix::sequenceRestLength(reinterpret_cast<const uint8_t*>(p.data()),
                                                 p.size(), ended));
            // Like any sequence, its rest comes at once or not at all.
            if (!ended && !s.inputEnded && posix::fillInput(kEscapeWaitMs))
                continue;
            k.skippingSequence = false;
        }
        posix::Decoded d = decodePending(k, options(s, false));
        size_t givenUp = 0;
        if (d.status == posix::Decoded::incomplete && !k.pending.empty()) {
            // A sequence has begun: its rest comes at once, or not at all;
            // within a paste an ESC, and outside `ESC [ 200`, can only be a
            // paste marker, which is worth a longer wait.
            const size_t begun = markerBegun(k);
            const bool onlyMarker =
                begun > 0 && (k.inPaste || begun >= posix::kPasteMarkerLength - 1);
            if (!s.inputEnded && posix::fillInput(onlyMarker ? kPasteMarkerWaitMs : kEscapeWaitMs))
                continue;
            d = decodePending(k, options(s, true));
            if (d.length == k.pending.size())
                givenUp = begun;
        }
        if (d.status != posix::Decoded::incomplete) {
            k.markerSeen = givenUp;
            if (givenUp != 0) // read only while a beginning counts
                k.markerSeenUntil = Clock::now() + std::chrono::milliseconds(kPasteMarkerWaitMs);
            k.pending.erase(0, d.length);
            k.skippingSequence = d.status == posix::Decoded::overlong;
            if (d.status == posix::Decoded::pasteStart || d.status == posix::Decoded::pasteEnd)
                k.inPaste = d.status == posix::Decoded::pasteStart;
            if (d.status == posix::Decoded::cursorReport) {
                --k.reportsAwaited; // too late to be of use, but it came
                s.answersReports = true;
            }
            if (d.status == posix::Decoded::keyDecoded)
                return d.key;
            continue;
        }
        if (s.inputEnded)
            return KeyEvent{keyInputEnded, 0};
        if (!posix::fillInput(waitMs))
            return KeyEvent{s.inputEnded ? keyInputEnded : keyNone, 0};
    }
}

} // namespace

namespace posix {

KeyboardInput& keyboardInput() {
    static KeyboardInput k;
    return k;
}

bool fillInput(int milliseconds) {
    TerminalSession& t = session();
    KeyboardInput& k = keyboardInput();
    if (t.inputEnded)
        return false;
    int ready = 0;
    bool closed = false;
    if (milliseconds >= 0) {
        struct pollfd p = {STDIN_FILENO, POLLIN, 0};
        ready = ::poll(&p, 1, milliseconds);
        closed = ready > 0 && (p.revents & POLLNVAL) != 0;
    } else {
        // A wait without end holds the signals that only leave a note while
        // it looks for one, and lets them through inside the wait alone: one
        // that comes just before cannot leave it blind until the next key.
        sigset_t notes, before;
        noteSignals(notes);
        sigprocmask(SIG_BLOCK, &notes, &before);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(STDIN_FILENO, &readable);
        if (!signalsNoted())
            ready = ::pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr, nullptr, &before);
        closed = ready < 0 && errno == EBADF;
        sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    if (closed) {
        t.inputEnded = true;
        return false;
    }
    if (ready <= 0)
        return false; // timed out, or a signal came: the caller looks again
    // Not from a terminal, one byte at a time: what follows the line of a
    // command stays for the command to read, as in the PC's key buffer. The
    // rest of an overlong sequence is thrown away whole, as fast as it comes.
    char buffer[4096];
    const bool whole = t.inputIsTerminal || k.skippingSequence;
    ssize_t n = ::read(STDIN_FILENO, buffer, whole ? sizeof buffer : 1);
    if (n > 0) {
        k.pending.append(buffer, static_cast<size_t>(n));
        return true;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
        t.inputEnded = true; // end of file, or the terminal hung up
    return false;
}

bool askCursorPosition(int& row, int& column) {
    TerminalSession& t = session();
    KeyboardInput& k = keyboardInput();
    if (!t.inputIsTerminal || !t.outputIsTerminal)
        return false;
    writeOut("\x1b[6n");
    ++k.reportsAwaited;
    const auto deadline = Clock::now() + std::chrono::milliseconds(
                                             t.answersReports ? kReportWaitMs : kFirstReportWaitMs);
    for (;;) {
        // An answer left over from an earlier question would be the wrong
        // one: each is taken in turn, the last is this question's.
        while (k.reportsAwaited > 0 && takeCursorReport(k.pending, t.options.utf8, row, column)) {
            --k.reportsAwaited;
            t.answersReports = true;
        }
        if (k.reportsAwaited == 0)
            return true;
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || t.inputEnded)
            return false;
        fillInput(static_cast<int>(left));
    }
}

} // namespace posix

KeyEvent readKey() {
    posix::renderIfChanged();
    return nextKey(posix::session(), kIdleWaitMs);
}

KeyEvent pollKey() {
    posix::renderIfChanged();
    return nextKey(posix::session(), 0);
}

Text readLine() {
    posix::TerminalSession& s = posix::session();
    Text line;
    do
        posix::renderIfChanged();
    while (!cells::editLine(s.screen, line, nextKey(s, kIdleWaitMs)));
    return line;
}

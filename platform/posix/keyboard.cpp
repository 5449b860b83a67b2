#include "platform/posix/keyboard.h"
#include "platform/cells/line_input.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/line_reads.h"
#include "platform/posix/terminal.h"
#include "platform/screen.h"

#include <algorithm>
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

long long millisecondsUntil(Clock::time_point when) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
}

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

// The bytes read and not yet decoded. Decoded ones are only counted off, so
// that a long read is not moved once for each of its keys.
const uint8_t* untaken(const posix::KeyboardInput& k) {
    return reinterpret_cast<const uint8_t*>(k.pending.data()) + k.pendingTaken;
}
size_t untakenCount(const posix::KeyboardInput& k) {
    return k.pendingTaken < k.pending.size() ? k.pending.size() - k.pendingTaken : 0;
}
void take(posix::KeyboardInput& k, size_t count) {
    k.pendingTaken += count;
    if (k.pendingTaken >= k.pending.size()) {
        k.pending.clear();
        k.pendingTaken = 0;
    }
}

// How much of a paste marker the pending bytes begin, after what was seen.
size_t markerBegun(posix::KeyboardInput& k) {
    return posix::pasteMarkerBegun(untaken(k), untakenCount(k), markerSeen(k), k.inPaste);
}

posix::Decoded decodePending(const posix::KeyboardInput& k, const posix::DecodeOptions& o) {
    return posix::decodeKey(untaken(k), untakenCount(k), o);
}

// Keys already read are taken without a frame for each: the screen is
// shown before any wait for more.
bool awaitInput(int waitMs) {
    posix::renderIfChanged();
    return posix::fillInput(waitMs);
}

// The next key; keyNone when none came within `waitMs`.
KeyEvent nextKey(posix::TerminalSession& s, int waitMs) {
    posix::KeyboardInput& k = posix::keyboardInput();
    for (;;) {
        posix::takeSignalsOnceStarted();
        if (k.skippingSequence) {
            bool ended = false;
            take(k, posix::sequenceRestLength(untaken(k), untakenCount(k), ended));
            // Like any sequence, its rest comes at once or not at all.
            if (!ended && !s.inputEnded && awaitInput(kEscapeWaitMs))
                continue;
            k.skippingSequence = false;
        }
        posix::Decoded d = decodePending(k, options(s, false));
        size_t givenUp = 0;
        if (d.status == posix::Decoded::incomplete && untakenCount(k) != 0) {
            // A sequence has begun: its rest comes at once, or not at all;
            // within a paste an ESC, and outside `ESC [ 200`, can only be a
            // paste marker, which is worth a longer wait.
            const size_t begun = markerBegun(k);
            // Bytes that go on from a beginning given up wait for the rest
            // as long as that beginning counts, however the marker is split.
            const size_t seen = markerSeen(k);
            if (seen != 0 && begun == seen + untakenCount(k) && !s.inputEnded) {
                const long long left = millisecondsUntil(k.markerSeenUntil);
                if (left > 0) {
                    awaitInput(static_cast<int>(left));
                    continue;
                }
            }
            const bool onlyMarker =
                begun > 0 && (k.inPaste || begun >= posix::kPasteMarkerLength - 1);
            if (!s.inputEnded && awaitInput(onlyMarker ? kPasteMarkerWaitMs : kEscapeWaitMs))
                continue;
            d = decodePending(k, options(s, true));
            if (d.length == untakenCount(k))
                givenUp = begun;
        }
        if (d.status != posix::Decoded::incomplete) {
            k.markerSeen = givenUp;
            if (givenUp != 0) // read only while a beginning counts
                k.markerSeenUntil = Clock::now() + std::chrono::milliseconds(kPasteMarkerWaitMs);
            take(k, d.length);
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
        // A paste whose end never comes ends once nothing has come for as
        // long as a marker may take (and the beginning of its end no longer
        // counts), what it brought typed.
        int wait = waitMs;
        bool pasteWait = false;
        if (k.inPaste) {
            Clock::time_point until = k.lastInput + std::chrono::milliseconds(kPasteMarkerWaitMs);
            if (markerSeen(k) != 0)
                until = std::max(until, k.markerSeenUntil);
            const long long left = millisecondsUntil(until);
            if (left <= 0) {
                k.inPaste = false;
                k.markerSeen = 0;
                continue;
            }
            pasteWait = waitMs < 0 || left < waitMs;
            if (pasteWait)
                wait = static_cast<int>(left);
        }
        if (!awaitInput(wait)) {
            if (pasteWait && !s.inputEnded)
                continue;
            return KeyEvent{s.inputEnded ? keyInputEnded : keyNone, 0};
        }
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
    // Not from a terminal, never past a line end: what follows the line of
    // a command stays for the command to read, as in the PC's key buffer.
    // The rest of an overlong sequence is thrown away whole, as fast as it
    // comes.
    char buffer[4096];
    const bool whole = t.inputIsTerminal || k.skippingSequence;
    ssize_t n = whole ? ::read(STDIN_FILENO, buffer, sizeof buffer)
                      : readToLineEnd(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
        k.pending.erase(0, k.pendingTaken);
        k.pendingTaken = 0;
        k.pending.append(buffer, static_cast<size_t>(n));
        k.lastInput = Clock::now();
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
        k.pending.erase(0, k.pendingTaken);
        k.pendingTaken = 0;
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
    return nextKey(posix::session(), kIdleWaitMs);
}

KeyEvent pollKey() {
    posix::renderIfChanged();
    return nextKey(posix::session(), 0);
}

Text readLine() {
    posix::TerminalSession& s = posix::session();
    Text line;
    while (!cells::editLine(s.screen, line, nextKey(s, kIdleWaitMs))) {
    }
    return line;
}

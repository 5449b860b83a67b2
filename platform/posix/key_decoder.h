// Bytes from a terminal to PC keys: one table of the sequences terminals
// send, and the rules for everything else (Alt+letter, control bytes,
// UTF-8). Pure: the caller owns the bytes and the timing.
#pragma once

#include "platform/screen.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace posix {

struct DecodeOptions {
    // Bytes above 127 are UTF-8; otherwise each is one Latin-1 character.
    bool utf8 = true;
    // No more bytes will follow soon (the ESC wait ran out, or input ended):
    // a lone ESC is Esc and an unfinished sequence is dropped.
    bool final = false;
    // A cursor position report is expected, so `ESC [ r ; c R` is one.
    bool awaitingReport = false;
    // Within a bracketed paste: control bytes are no keys, and only the
    // paste's end is a sequence.
    bool inPaste = false;
    // This many bytes of a paste marker (the end within a paste, else the
    // start) came just before and were given up when the rest was late:
    // bytes that complete the marker still make it one.
    size_t markerSeen = 0;
};

// The bracketed paste's markers, each kPasteMarkerLength bytes long.
constexpr char kPasteStart[] = "\x1b[200~";
constexpr char kPasteEnd[] = "\x1b[201~";
constexpr size_t kPasteMarkerLength = sizeof kPasteStart - 1;

struct Decoded {
    enum Status : uint8_t {
        incomplete,   // the bytes may be the start of a sequence: wait for more
        keyDecoded,   // `key` is a key; `length` bytes are used
        dropped,      // `length` bytes mean nothing and are used up
        overlong,     // `length` bytes of a sequence longer than any key's are
                      // used up; its rest is skipped (sequenceRestLength)
        cursorReport, // `row`, `column` (1-based) from a position report
        pasteStart,   // a bracketed paste begins (ESC [ 200 ~) ...
        pasteEnd      // ... and ends (ESC [ 201 ~)
    };
    Status status = incomplete;
    size_t length = 0;
    KeyEvent key{keyNone, 0};
    int row = 0;
    int column = 0;
};

// Decodes the first key at the start of `bytes`.
Decoded decodeKey(const uint8_t* bytes, size_t count, const DecodeOptions& options);

// How many bytes of a paste marker (the end within a paste, else the start)
// `seen` earlier bytes and all of `bytes` make up, when together they begin
// it and are not yet the whole of it; else how many `bytes` alone make up
// when they begin one; 0 otherwise.
size_t pasteMarkerBegun(const uint8_t* bytes, size_t count, size_t seen, bool inPaste);

// How many bytes at the start of `bytes` are the rest of an overlong
// sequence: parameter and intermediate bytes, then its final byte. `ended`
// tells whether the rest is all there (another kind of byte, or the final
// one, was seen) or more of it may follow.
size_t sequenceRestLength(const uint8_t* bytes, size_t count, bool& ended);

// Takes a cursor position report out of keyboard bytes read while one was
// awaited; the keys typed before and after it stay, in their order. False
// when no complete report is there yet.
bool takeCursorReport(std::string& bytes, bool utf8, int& row, int& column);

} // namespace posix

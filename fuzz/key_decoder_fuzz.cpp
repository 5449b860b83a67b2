// Any bytes into the key decoder, read the way the keyboard reads them: it
// always makes progress, uses no byte it was not given, gives only keys a
// program can receive (no control byte from a paste), and takes out no
// cursor report that is not one.
#include "platform/posix/key_decoder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// The first byte chooses the options; the rest is the input. A paste's
// marks switch paste mode as the keyboard does.
void decodeAll(const uint8_t* bytes, size_t count, uint8_t settings) {
    posix::DecodeOptions options;
    options.utf8 = (settings & 1) != 0;
    options.awaitingReport = (settings & 2) != 0;
    options.inPaste = (settings & 4) != 0;
    options.markerSeen = (settings >> 3) % posix::kPasteMarkerLength;
    size_t at = 0;
    while (at < count) {
        // An unfinished sequence waits; the reader then decodes it as final,
        // and a paste marker's beginning given up so counts for what follows.
        options.final = false;
        posix::Decoded d = posix::decodeKey(bytes + at, count - at, options);
        size_t givenUp = 0;
        if (d.status == posix::Decoded::incomplete) {
            const size_t begun = posix::pasteMarkerBegun(bytes + at, count - at, options.markerSeen,
                                                         options.inPaste);
            options.final = true;
            d = posix::decodeKey(bytes + at, count - at, options);
            if (d.length == count - at)
                givenUp = begun;
        }
        options.markerSeen = givenUp;
        require(d.status != posix::Decoded::incomplete);
        require(d.length >= 1 && d.length <= count - at);
        if (d.status == posix::Decoded::keyDecoded) {
            require(d.key.kind == keyCharacter || d.key.kind == keyExtended);
            require(d.key.code != 0);
        }
        if (d.status == posix::Decoded::cursorReport)
            require(options.awaitingReport && d.row >= 0 && d.column >= 0);
        // Inside a paste a control byte is never a key.
        if (d.status == posix::Decoded::keyDecoded && options.inPaste)
            require(d.key.kind == keyCharacter && d.key.code >= 32);
        if (d.status == posix::Decoded::pasteStart || d.status == posix::Decoded::pasteEnd)
            options.inPaste = d.status == posix::Decoded::pasteStart;
        at += d.length;
        if (d.status == posix::Decoded::overlong) {
            bool ended = false;
            size_t rest = posix::sequenceRestLength(bytes + at, count - at, ended);
            require(rest <= count - at);
            require(ended || rest == count - at);
            at += rest;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    decodeAll(data + 1, size - 1, data[0]);

    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string before = bytes;
    int row = 0, column = 0;
    if (posix::takeCursorReport(bytes, (data[0] & 1) != 0, row, column))
        require(bytes.size() < before.size() && row >= 0 && column >= 0);
    else
        require(bytes == before);
    return 0;
}

#include "platform/posix/key_decoder.h"

#include "platform/host/cp437.h"

#include <cstring>
#include <string>

namespace posix {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCtrlN = 0x0E, kCtrlP = 0x10;

constexpr KeyEvent character(uint8_t code) {
    return KeyEvent{keyCharacter, code};
}
constexpr KeyEvent extended(uint8_t scan) {
    return KeyEvent{keyExtended, scan};
}

// Scan codes the programs do not act on but a terminal's keys are decoded
// to, as the PC gives them. F1 to F10 are ten codes in a row, and so are
// each of their Shift, Ctrl and Alt forms.
constexpr uint8_t kFunctionKeys = 10;
constexpr uint8_t scanF1 = 59, scanShiftF1 = 84, scanCtrlF1 = 94, scanAltF1 = 104;
constexpr uint8_t scanF11 = 133, scanF12 = 134, scanShiftTab = 15, scanCtrl2 = 3;
constexpr uint8_t scanAltMinus = 130, scanAltEquals = 131;

// Fn for n from 1 to 10.
constexpr uint8_t scanF(int n) {
    return static_cast<uint8_t>(scanF1 + n - 1);
}

// Modifiers as xterm counts them: its parameter is one more than these bits.
enum Modifier : uint8_t { modShift = 1, modAlt = 2, modCtrl = 4, modMeta = 8 };

struct Sequence {
    const char* bytes;
    KeyEvent key;
    uint8_t modifiers; // what the sequence itself says of them (rxvt's forms)
};

// Every escape sequence a key sends, in the form left after modifier
// parameters are taken off: `CSI 1;5A` is looked up as `CSI A`, `CSI 5;2~`
// as `CSI 5~`, rxvt's `CSI 5^` and `CSI 5$` as `CSI 5~`.
const Sequence kSequences[] = {
    // Arrows: normal and application cursor mode, rxvt shifted and
    // control forms.
    {"\x1b[A", extended(scanUp), 0},
    {"\x1b[B", extended(scanDown), 0},
    {"\x1b[C", extended(scanRight), 0},
    {"\x1b[D", extended(scanLeft), 0},
    {"\x1bOA", extended(scanUp), 0},
    {"\x1bOB", extended(scanDown), 0},
    {"\x1bOC", extended(scanRight), 0},
    {"\x1bOD", extended(scanLeft), 0},
    {"\x1b[a", extended(scanUp), modShift},
    {"\x1b[b", extended(scanDown), modShift},
    {"\x1b[c", extended(scanRight), modShift},
    {"\x1b[d", extended(scanLeft), modShift},
    {"\x1bOa", extended(scanUp), modCtrl},
    {"\x1bOb", extended(scanDown), modCtrl},
    {"\x1bOc", extended(scanRight), modCtrl},
    {"\x1bOd", extended(scanLeft), modCtrl},
    // Home and End: xterm, VT220 / tmux / Linux console, rxvt.
    {"\x1b[H", extended(scanHome), 0},
    {"\x1bOH", extended(scanHome), 0},
    {"\x1b[1~", extended(scanHome), 0},
    {"\x1b[7~", extended(scanHome), 0},
    {"\x1b[F", extended(scanEnd), 0},
    {"\x1bOF", extended(scanEnd), 0},
    {"\x1b[4~", extended(scanEnd), 0},
    {"\x1b[8~", extended(scanEnd), 0},
    {"\x1b[2~", extended(scanIns), 0},
    {"\x1b[3~", extended(scanDel), 0},
    {"\x1b[5~", extended(scanPgUp), 0},
    {"\x1b[6~", extended(scanPgDn), 0},
    // F1-F4: xterm SS3, xterm with modifiers, VT220 / rxvt.
    {"\x1bOP", extended(scanF(1)), 0},
    {"\x1bOQ", extended(scanF(2)), 0},
    {"\x1bOR", extended(scanF(3)), 0},
    {"\x1bOS", extended(scanF(4)), 0},
    {"\x1b[P", extended(scanF(1)), 0},
    {"\x1b[Q", extended(scanF(2)), 0},
    {"\x1b[R", extended(scanF(3)), 0},
    {"\x1b[S", extended(scanF(4)), 0},
    {"\x1b[11~", extended(scanF(1)), 0},
    {"\x1b[12~", extended(scanF(2)), 0},
    {"\x1b[13~", extended(scanF(3)), 0},
    {"\x1b[14~", extended(scanF(4)), 0},
    // F1-F5 on the Linux console.
    {"\x1b[[A", extended(scanF(1)), 0},
    {"\x1b[[B", extended(scanF(2)), 0},
    {"\x1b[[C", extended(scanF(3)), 0},
    {"\x1b[[D", extended(scanF(4)), 0},
    {"\x1b[[E", extended(scanF(5)), 0},
    // F5-F12 everywhere else.
    {"\x1b[15~", extended(scanF(5)), 0},
    {"\x1b[17~", extended(scanF(6)), 0},
    {"\x1b[18~", extended(scanF(7)), 0},
    {"\x1b[19~", extended(scanF(8)), 0},
    {"\x1b[20~", extended(scanF(9)), 0},
    {"\x1b[21~", extended(scanF(10)), 0},
    {"\x1b[23~", extended(scanF11), 0},
    {"\x1b[24~", extended(scanF12), 0},
    // Shift-F3 to Shift-F10 on rxvt and the Linux console, which send
    // Shift-F1 and Shift-F2 as F11 and F12.
    {"\x1b[25~", extended(scanF(3)), modShift},
    {"\x1b[26~", extended(scanF(4)), modShift},
    {"\x1b[28~", extended(scanF(5)), modShift},
    {"\x1b[29~", extended(scanF(6)), modShift},
    {"\x1b[31~", extended(scanF(7)), modShift},
    {"\x1b[32~", extended(scanF(8)), modShift},
    {"\x1b[33~", extended(scanF(9)), modShift},
    {"\x1b[34~", extended(scanF(10)), modShift},
    // Keypad Enter in application keypad mode, and Shift-Tab.
    {"\x1bOM", character('\r'), 0},
    {"\x1b[Z", extended(scanShiftTab), 0},
};

// The PC's own scan codes for a key with Shift, Ctrl and Alt. Shift leaves
// a cursor key as it is; Alt wins over Ctrl, as on the PC.
struct ModifiedScans {
    uint8_t plain, shift, ctrl, alt;
};
const ModifiedScans kModifiedScans[] = {
    {scanHome, scanHome, 119, 151},   {scanUp, scanUp, 141, 152},
    {scanPgUp, scanPgUp, 132, 153},   {scanLeft, scanLeft, 115, 155},
    {scanRight, scanRight, 116, 157}, {scanEnd, scanEnd, 117, 159},
    {scanDown, scanDown, 145, 160},   {scanPgDn, scanPgDn, 118, 161},
    {scanIns, scanIns, 146, 162},     {scanDel, scanDel, 147, 163},
    {scanF11, 135, 137, 139},         {scanF12, 136, 138, 140},
};

// keyNone: a Ctrl or Alt combination the PC has no code for.
KeyEvent withModifiers(KeyEvent key, uint8_t modifiers) {
    if (modifiers == 0)
        return key;
    const bool alt = (modifiers & (modAlt | modMeta)) != 0, ctrl = (modifiers & modCtrl) != 0;
    const bool shift = (modifiers & modShift) != 0;
    const bool extendedKey = key.kind == keyExtended;
    if (extendedKey && key.code >= scanF1 && key.code < scanF1 + kFunctionKeys) {
        const int f = key.code - scanF1;
        return extended(static_cast<uint8_t>(alt     ? scanAltF1 + f
                                             : ctrl  ? scanCtrlF1 + f
                                             : shift ? scanShiftF1 + f
                                                     : key.code));
    }
    for (const ModifiedScans& m : kModifiedScans)
        if (extendedKey && m.plain == key.code)
            return extended(alt ? m.alt : ctrl ? m.ctrl : shift ? m.shift : m.plain);
    return alt || ctrl ? KeyEvent{keyNone, 0} : key;
}

// xterm's modifier parameter: 1 + the modifier bits; none or 1 is none.
bool modifierParameter(const std::string& digits, uint8_t& modifiers) {
    if (digits.empty())
        return true;
    if (digits.size() > 2)
        return false;
    const int value = std::stoi(digits);
    if (value > 16)
        return false;
    modifiers = static_cast<uint8_t>(value > 1 ? value - 1 : 0);
    return true;
}

// PC scan codes of the keys Alt combines with, by the key's character.
uint8_t altScanCode(uint8_t c) {
    static const char kRows[][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm", "1234567890"};
    static const uint8_t kFirstScan[] = {16, 30, 44, 120};
    if (c >= 'A' && c <= 'Z')
        c = static_cast<uint8_t>(c - 'A' + 'a');
    for (int row = 0; row < 4; ++row) {
        const char* at = std::strchr(kRows[row], c);
        if (c != 0 && at != nullptr)
            return static_cast<uint8_t>(kFirstScan[row] + (at - kRows[row]));
    }
    if (c == '-')
        return scanAltMinus;
    if (c == '=')
        return scanAltEquals;
    return 0;
}

// Alt+letter from a terminal that sends Alt as the eighth bit: the letter
// with bit 7 set, as a byte or as that Latin-1 character in UTF-8. None of
// them can be typed into a line, so nothing is lost. 0: not such a form.
uint8_t eighthBitAltScanCode(long codePoint) {
    const long letter = codePoint - 0x80;
    if ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))
        return altScanCode(static_cast<uint8_t>(letter));
    return 0;
}

Decoded result(Decoded::Status status, size_t length, KeyEvent key = {keyNone, 0}) {
    Decoded d;
    d.status = status;
    d.length = length;
    d.key = key;
    return d;
}

Decoded waitOrDrop(size_t count, const DecodeOptions& options) {
    return options.final ? result(Decoded::dropped, count) : result(Decoded::incomplete, 0);
}

Decoded lookUp(const std::string& normalised, size_t length, uint8_t modifiers = 0) {
    for (const Sequence& s : kSequences) {
        if (normalised != s.bytes)
            continue;
        const KeyEvent key = withModifiers(s.key, static_cast<uint8_t>(s.modifiers | modifiers));
        return key.kind == keyNone ? result(Decoded::dropped, length)
                                   : result(Decoded::keyDecoded, length, key);
    }
    return result(Decoded::dropped, length);
}

bool isFinalByte(uint8_t c) {
    return c >= 0x40 && c <= 0x7E;
}

// A row or column of a cursor position report: digits, and no more of
// them than a screen can have.
bool reportNumber(const std::string& digits, int& value) {
    if (digits.empty() || digits.size() > 5)
        return false;
    value = std::stoi(digits);
    return true;
}

// ESC [ parameters final. Intermediate bytes are not sent by keys, except
// rxvt's `$` (shift), which ends its sequence like a final byte.
Decoded decodeCsi(const uint8_t* b, size_t n, const DecodeOptions& options) {
    constexpr size_t kLongest = 32;
    if (n == 2)
        return waitOrDrop(n, options);
    if (b[2] == '[') { // Linux console function keys: ESC [ [ letter
        if (n == 3)
            return waitOrDrop(n, options);
        if (!isFinalByte(b[3]))
            return result(Decoded::dropped, 3);
        return lookUp(std::string(reinterpret_cast<const char*>(b), 4), 4);
    }
    // Never more is looked at than the longest sequence a key sends: a
    // longer one is dropped while it still arrives, so that a flood of
    // parameter bytes costs the same for each byte.
    const size_t end = n < kLongest ? n : kLongest;
    size_t i = 2;
    while (i < end && b[i] >= 0x30 && b[i] <= 0x3F)
        ++i;
    while (i < end && b[i] >= 0x20 && b[i] <= 0x2F && b[i] != '$')
        ++i;
    if (i == kLongest)
        return result(Decoded::overlong, i);
    if (i == n)
        return waitOrDrop(n, options);
    const uint8_t final = b[i];
    if (!isFinalByte(final) && final != '$')
        return result(Decoded::dropped, i); // cut short by another key
    const size_t length = i + 1;
    std::string params(reinterpret_cast<const char*>(b) + 2, i - 2);
    if (length > kLongest || params.find_first_not_of("0123456789;") != std::string::npos)
        return result(Decoded::dropped, length);

    if (final == 'R' && options.awaitingReport) {
        size_t semicolon = params.find(';');
        int row = 0, column = 0;
        if (semicolon != std::string::npos &&
            params.find(';', semicolon + 1) == std::string::npos &&
            reportNumber(params.substr(0, semicolon), row) &&
            reportNumber(params.substr(semicolon + 1), column)) {
            Decoded d = result(Decoded::cursorReport, length);
            d.row = row;
            d.column = column;
            return d;
        }
    }
    // A modified F3 is `CSI 1 ; modifiers R`; with any other first number
    // it is a cursor report that came too late, never a key.
    if (final == 'R' && params.find(';') != std::string::npos &&
        params.compare(0, params.find(';'), "1") != 0)
        return result(Decoded::dropped, length);
    if (final == '~' && (params == "200" || params == "201"))
        return result(params == "200" ? Decoded::pasteStart : Decoded::pasteEnd, length);
    // The key's number, then its modifiers: `CSI 5;5~`, `CSI 1;3A`.
    const size_t semicolon = params.find(';');
    uint8_t modifiers = 0;
    if (semicolon != std::string::npos &&
        (params.find(';', semicolon + 1) != std::string::npos ||
         !modifierParameter(params.substr(semicolon + 1), modifiers)))
        return result(Decoded::dropped, length);
    if (final == '^' || final == '@')
        modifiers |= modCtrl;
    if (final == '$' || final == '@')
        modifiers |= modShift;
    std::string normalised = "\x1b[";
    if (final == '~' || final == '$' || final == '^' || final == '@') {
        normalised += params.substr(0, semicolon);
        normalised += '~';
    } else {
        normalised += static_cast<char>(final);
    }
    return lookUp(normalised, length, modifiers);
}

// ESC O final, with an old xterm's modifier digits before the final byte.
// ESC O on its own is Alt-O.
Decoded decodeSs3(const uint8_t* b, size_t n, const DecodeOptions& options) {
    if (n == 2)
        return options.final ? result(Decoded::keyDecoded, 2, extended(altScanCode('o')))
                             : result(Decoded::incomplete, 0);
    size_t i = 2;
    while (i < n && i < 8 && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';'))
        ++i;
    if (i == n)
        return waitOrDrop(n, options);
    if (!isFinalByte(b[i])) {
        if (i == 2)
            return result(Decoded::keyDecoded, 2, extended(altScanCode('o')));
        return result(Decoded::dropped, i);
    }
    // Old xterms put the modifier parameter alone before the final byte.
    const std::string params(reinterpret_cast<const char*>(b) + 2, i - 2);
    uint8_t modifiers = 0;
    const size_t last = params.rfind(';');
    if (!modifierParameter(params.substr(last == std::string::npos ? 0 : last + 1), modifiers))
        return result(Decoded::dropped, i + 1);
    std::string normalised = "\x1bO";
    normalised += static_cast<char>(b[i]);
    return lookUp(normalised, i + 1, modifiers);
}

Decoded decodeEscape(const uint8_t* b, size_t n, const DecodeOptions& options) {
    if (n == 1)
        return options.final ? result(Decoded::keyDecoded, 1, character(kEsc))
                             : result(Decoded::incomplete, 0);
    const uint8_t next = b[1];
    if (next == '[')
        return decodeCsi(b, n, options);
    if (next == 'O')
        return decodeSs3(b, n, options);
    if (next >= 0x20 && next < 0x7F) {
        uint8_t scan = altScanCode(next);
        return scan != 0 ? result(Decoded::keyDecoded, 2, extended(scan))
                         : result(Decoded::dropped, 2);
    }
    // ESC before another ESC, a control byte or a non-ASCII byte is Esc on
    // its own; what follows is a key of its own.
    return result(Decoded::keyDecoded, 1, character(kEsc));
}

Decoded decodeNonAscii(const uint8_t* b, size_t n, const DecodeOptions& options) {
    // Pasted text is characters; a key is never pasted.
    const bool altForms = !options.inPaste;
    if (!options.utf8 || host::utf8SequenceLength(b[0]) == 0) {
        uint8_t scan = altForms ? eighthBitAltScanCode(b[0]) : 0;
        if (scan != 0)
            return result(Decoded::keyDecoded, 1, extended(scan));
        int code = options.utf8 ? -1 : host::unicodeToCp437(b[0]);
        return code >= 128 ? result(Decoded::keyDecoded, 1, character(static_cast<uint8_t>(code)))
                           : result(Decoded::dropped, 1);
    }
    const int length = host::utf8SequenceLength(b[0]);
    for (size_t i = 1; i < n && i < static_cast<size_t>(length); ++i)
        if ((b[i] & 0xC0) != 0x80)
            return result(Decoded::dropped, i);
    if (n < static_cast<size_t>(length))
        return waitOrDrop(n, options);
    long cp = host::decodeUtf8(b, length);
    if (uint8_t scan = altForms ? eighthBitAltScanCode(cp) : 0)
        return result(Decoded::keyDecoded, static_cast<size_t>(length), extended(scan));
    int code = cp < 0 ? -1 : host::unicodeToCp437(static_cast<uint32_t>(cp));
    // Glyphs of the control codes are not typed: they would act as keys.
    if (code < 128)
        return result(Decoded::dropped, static_cast<size_t>(length));
    return result(Decoded::keyDecoded, static_cast<size_t>(length),
                  character(static_cast<uint8_t>(code)));
}

// Inside a bracketed paste: printable characters are typed, control bytes
// (Enter, Esc, Backspace ...) are dropped, so a paste never runs a line.
Decoded decodePasted(const uint8_t* b, size_t n, const DecodeOptions& options) {
    if (b[0] == kEsc) {
        const size_t seen = n < kPasteMarkerLength ? n : kPasteMarkerLength;
        if (std::memcmp(b, kPasteEnd, seen) != 0)
            return result(Decoded::dropped, 1);
        if (seen == kPasteMarkerLength)
            return result(Decoded::pasteEnd, kPasteMarkerLength);
        return options.final ? result(Decoded::dropped, 1) : result(Decoded::incomplete, 0);
    }
    if (b[0] < 0x20 || b[0] == 0x7F)
        return result(Decoded::dropped, 1);
    if (b[0] < 0x80)
        return result(Decoded::keyDecoded, 1, character(b[0]));
    return decodeNonAscii(b, n, options);
}

// The rest of a paste marker whose beginning came before: the marker, or
// `incomplete` while the bytes may still become its rest.
bool restOfMarker(const uint8_t* b, size_t n, const DecodeOptions& options, Decoded& d) {
    if (options.markerSeen == 0 || options.markerSeen >= kPasteMarkerLength)
        return false;
    const char* rest = (options.inPaste ? kPasteEnd : kPasteStart) + options.markerSeen;
    const size_t restLength = kPasteMarkerLength - options.markerSeen;
    const size_t seen = n < restLength ? n : restLength;
    if (std::memcmp(b, rest, seen) != 0)
        return false;
    if (seen == restLength)
        d = result(options.inPaste ? Decoded::pasteEnd : Decoded::pasteStart, restLength);
    else if (!options.final)
        d = result(Decoded::incomplete, 0);
    else
        return false;
    return true;
}

} // namespace

size_t pasteMarkerBegun(const uint8_t* bytes, size_t count, size_t seen, bool inPaste) {
    const char* marker = inPaste ? kPasteEnd : kPasteStart;
    if (count == 0)
        return 0;
    if (seen + count < kPasteMarkerLength && std::memcmp(bytes, marker + seen, count) == 0)
        return seen + count;
    // Bytes that do not go on from what was seen may begin a marker of their
    // own (an ESC soon after an Esc).
    if (seen != 0 && count < kPasteMarkerLength && std::memcmp(bytes, marker, count) == 0)
        return count;
    return 0;
}

Decoded decodeKey(const uint8_t* bytes, size_t count, const DecodeOptions& options) {
    if (count == 0)
        return result(Decoded::incomplete, 0);
    Decoded marker;
    if (restOfMarker(bytes, count, options, marker))
        return marker;
    if (options.inPaste)
        return decodePasted(bytes, count, options);
    const uint8_t c = bytes[0];
    if (c == kEsc)
        return decodeEscape(bytes, count, options);
    if (c == 0)
        return result(Decoded::keyDecoded, 1, extended(scanCtrl2));
    if (c == 0x7F || c == 0x08)
        return result(Decoded::keyDecoded, 1, character(8));
    if (c == '\r' || c == '\n')
        return result(Decoded::keyDecoded, 1, character('\r'));
    // Recall for terminals that send no Alt at all.
    if (c == kCtrlP)
        return result(Decoded::keyDecoded, 1, extended(scanAltU));
    if (c == kCtrlN)
        return result(Decoded::keyDecoded, 1, extended(scanAltJ));
    if (c < 0x80)
        return result(Decoded::keyDecoded, 1, character(c));
    return decodeNonAscii(bytes, count, options);
}

size_t sequenceRestLength(const uint8_t* bytes, size_t count, bool& ended) {
    size_t i = 0;
    while (i < count && bytes[i] >= 0x20 && bytes[i] <= 0x3F)
        ++i;
    ended = i < count;
    if (ended && isFinalByte(bytes[i]))
        ++i;
    return i;
}

bool takeCursorReport(std::string& bytes, bool utf8, int& row, int& column) {
    DecodeOptions options;
    options.utf8 = utf8;
    options.awaitingReport = true;
    size_t at = 0;
    while (at < bytes.size()) {
        Decoded d = decodeKey(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                              bytes.size() - at, options);
        if (d.status == Decoded::incomplete)
            return false;
        if (d.status == Decoded::cursorReport) {
            bytes.erase(at, d.length);
            row = d.row;
            column = d.column;
            return true;
        }
        at += d.length;
    }
    return false;
}

} // namespace posix

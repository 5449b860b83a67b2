#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using posix::Decoded;
using posix::decodeKey;
using posix::DecodeOptions;

namespace {

KeyEvent ch(uint8_t c) {
    return KeyEvent{keyCharacter, c};
}
KeyEvent ext(uint8_t scan) {
    return KeyEvent{keyExtended, scan};
}

std::string show(const std::vector<KeyEvent>& keys) {
    std::string s;
    for (const KeyEvent& k : keys)
        s += (k.kind == keyCharacter ? "ch" : "ext") + std::to_string(k.code) + " ";
    return s;
}

// Decodes everything as a reader would: an unfinished sequence waits for
// more bytes, and when none come it is decoded as final.
std::vector<KeyEvent> decodeAll(const std::string& bytes, bool utf8 = true) {
    std::vector<KeyEvent> keys;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t at = 0;
    bool inPaste = false;
    while (at < bytes.size()) {
        DecodeOptions o;
        o.utf8 = utf8;
        o.inPaste = inPaste;
        Decoded d = decodeKey(b + at, bytes.size() - at, o);
        if (d.status == Decoded::incomplete) {
            o.final = true;
            d = decodeKey(b + at, bytes.size() - at, o);
        }
        EXPECT_NE(d.status, Decoded::incomplete) << "final decode must finish";
        EXPECT_GT(d.length, 0u);
        if (d.status == Decoded::keyDecoded)
            keys.push_back(d.key);
        if (d.status == Decoded::pasteStart || d.status == Decoded::pasteEnd)
            inPaste = d.status == Decoded::pasteStart;
        at += d.length;
        if (d.status == Decoded::overlong) {
            bool ended = false;
            at += posix::sequenceRestLength(b + at, bytes.size() - at, ended);
        }
    }
    return keys;
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<KeyEvent> keys;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // Plain bytes.
        {"letter", "a", {ch('a')}},
        {"CR is Enter", "\r", {ch(13)}},
        {"LF is Enter", "\n", {ch(13)}},
        {"DEL is Backspace", "\x7f", {ch(8)}},
        {"BS is Backspace", "\b", {ch(8)}},
        {"Tab", "\t", {ch(9)}},
        {"Ctrl-A", "\x01", {ch(1)}},
        // Ctrl-P and Ctrl-N recall, for terminals that send no Alt.
        {"Ctrl-P is Alt-U", "\x10", {ext(22)}},
        {"Ctrl-N is Alt-J", "\x0e", {ext(36)}},
        {"Ctrl-Z", "\x1a", {ch(26)}},
        {"Ctrl-C is a key in raw mode", "\x03", {ch(3)}},
        {"Ctrl-2 (NUL)", std::string("\0", 1), {ext(3)}},
        // Cursor keys in every form.
        {"Up CSI", "\x1b[A", {ext(72)}},
        {"Down SS3", "\x1bOB", {ext(80)}},
        {"Right with Ctrl", "\x1b[1;5C", {ext(116)}},
        {"Left with Shift is Left", "\x1b[1;2D", {ext(75)}},
        {"Ctrl-Up, old xterm modifier", "\x1bO5A", {ext(141)}},
        {"Alt-Left, old xterm modifier", "\x1bO1;3D", {ext(155)}},
        {"rxvt shifted Up is Up", "\x1b[a", {ext(72)}},
        {"rxvt control Down", "\x1bOb", {ext(145)}},
        {"Home CSI H", "\x1b[H", {ext(71)}},
        {"Home SS3 H", "\x1bOH", {ext(71)}},
        {"Home 1~", "\x1b[1~", {ext(71)}},
        {"Home 7~ (rxvt)", "\x1b[7~", {ext(71)}},
        {"Home with Ctrl", "\x1b[1;5H", {ext(119)}},
        {"End CSI F", "\x1b[F", {ext(79)}},
        {"End SS3 F", "\x1bOF", {ext(79)}},
        {"End 4~", "\x1b[4~", {ext(79)}},
        {"End 8~ (rxvt)", "\x1b[8~", {ext(79)}},
        {"Ins", "\x1b[2~", {ext(82)}},
        {"Del", "\x1b[3~", {ext(83)}},
        {"PgUp", "\x1b[5~", {ext(73)}},
        {"PgDn", "\x1b[6~", {ext(81)}},
        {"PgUp with Ctrl", "\x1b[5;5~", {ext(132)}},
        {"rxvt Ctrl-PgDn", "\x1b[6^", {ext(118)}},
        {"rxvt Ctrl-Shift-Home", "\x1b[7@", {ext(119)}},
        {"rxvt Shift-Del is Del", "\x1b[3$", {ext(83)}},
        // Function keys: xterm, VT220, Linux console, with modifiers.
        {"F1 SS3", "\x1bOP", {ext(59)}},
        {"F4 SS3", "\x1bOS", {ext(62)}},
        {"F1 with Shift", "\x1b[1;2P", {ext(84)}},
        {"Alt-F1, old xterm modifier", "\x1bO3P", {ext(104)}},
        {"F1 VT220", "\x1b[11~", {ext(59)}},
        {"F4 VT220", "\x1b[14~", {ext(62)}},
        {"F1 console", "\x1b[[A", {ext(59)}},
        {"F5 console", "\x1b[[E", {ext(63)}},
        {"F5", "\x1b[15~", {ext(63)}},
        {"F6", "\x1b[17~", {ext(64)}},
        {"F10", "\x1b[21~", {ext(68)}},
        {"F11", "\x1b[23~", {ext(133)}},
        {"F12", "\x1b[24~", {ext(134)}},
        {"F5 with Ctrl", "\x1b[15;5~", {ext(98)}},
        {"rxvt Ctrl-F2", "\x1b[12^", {ext(95)}},
        {"rxvt and console Shift-F3", "\x1b[25~", {ext(86)}},
        {"rxvt Shift-F10", "\x1b[34~", {ext(93)}},
        {"rxvt Ctrl-Shift-F10", "\x1b[34^", {ext(103)}},
        {"Shift with keypad Enter is Enter", "\x1bO2M", {ch(13)}},
        {"Ctrl with keypad Enter: no PC code", "\x1bO5Mx", {ch('x')}},
        {"Alt-Shift-Tab: no PC code", "\x1b[1;3Zx", {ch('x')}},
        {"modifier no terminal sends", "\x1b[1;17Ax", {ch('x')}},
        {"two modifier parameters", "\x1b[5;5;5~x", {ch('x')}},
        // Alt is ESC before the key.
        {"Alt-U", "\x1bu", {ext(22)}},
        {"Alt-J", "\x1bj", {ext(36)}},
        {"Alt-Shift-U", "\x1bU", {ext(22)}},
        {"Alt-Q", "\x1bq", {ext(16)}},
        {"Alt-M", "\x1bm", {ext(50)}},
        {"Alt-1",
         "\x1b"
         "1",
         {ext(120)}},
        {"Alt-O when nothing follows", "\x1bO", {ext(24)}},
        {"Alt with a key that has none: dropped", "\x1b,", {}},
        // Alt as the eighth bit: the letter's Latin-1 character in UTF-8, or
        // a byte that begins no UTF-8 character.
        {"eighth-bit Alt-U in UTF-8", "\xc3\xb5", {ext(22)}},
        {"eighth-bit Alt-J in UTF-8", "\xc3\xaa", {ext(36)}},
        {"eighth-bit Alt-Shift-U in UTF-8", "\xc3\x95", {ext(22)}},
        {"eighth-bit Alt-A and Alt-Z in UTF-8", "\xc3\xa1\xc3\xba", {ext(30), ext(44)}},
        {"eighth-bit Alt-U as a byte", "\xf5", {ext(22)}},
        {"eighth-bit Alt-A as a byte", "\xc1", {ext(30)}},
        {"eighth bit on no letter: the character", "\xc3\xbc\xc3\x9f", {ch(129), ch(225)}},
        // Esc.
        {"lone Esc", "\x1b", {ch(27)}},
        {"Esc Esc", "\x1b\x1b", {ch(27), ch(27)}},
        // An arrow right after Esc is the arrow, not Alt with it: Esc then
        // a key, typed quickly, arrive in one read.
        {"Esc before an arrow", "\x1b\x1b[A", {ch(27), ext(72)}},
        {"Esc before Enter", "\x1b\r", {ch(27), ch(13)}},
        // Sequences not in the table go whole, the next key stays.
        {"unknown tilde key", "\x1b[99~x", {ch('x')}},
        // A bracketed paste: characters are typed, control bytes are no
        // keys, the eighth bit is no Alt, and only its end is a sequence.
        {"paste", "\x1b[200~ab\x1b[201~\r", {ch('a'), ch('b'), ch(13)}},
        {"paste of two lines",
         "\x1b[200~touch A\recho b\n\x1b[201~",
         {ch('t'), ch('o'), ch('u'), ch('c'), ch('h'), ch(' '), ch('A'), ch('e'), ch('c'), ch('h'),
          ch('o'), ch(' '), ch('b')}},
        {"paste of control bytes", "\x1b[200~\x1b\x7f\b\t\x10\x0e\x03\x1b[201~", {}},
        {"paste of a key's sequence", "\x1b[200~\x1b[A\x1bu\x1b[201~", {ch('['), ch('A'), ch('u')}},
        {"paste of accented letters", "\x1b[200~\xc3\xb5\xc3\xa9\x1b[201~", {ch(130)}},
        {"paste end cut short",
         "\x1b[200~\x1b[20x\x1b[201~a",
         {ch('['), ch('2'), ch('0'), ch('x'), ch('a')}},
        {"mouse report", "\x1b[<0;3;4Mz", {ch('z')}},
        {"device answer", "\x1b[?1;2cq", {ch('q')}},
        {"unknown SS3", "\x1bOZ", {}},
        {"sequence cut by Enter", "\x1b[1\r", {ch(13)}},
        {"unfinished at the end", "x\x1b[1;5", {ch('x')}},
        {"cursor report nobody awaits", "\x1b[12;40Rx", {ch('x')}},
        {"Shift-F3", "\x1b[1;2R", {ext(86)}},
        {"endless parameters", "\x1b[" + std::string(40, '1') + "~a", {ch('a')}},
        {"endless parameters cut by a key", "\x1b[" + std::string(40, '1') + "\x1b[A", {ext(72)}},
        {"endless intermediates", "\x1b[1" + std::string(40, ' ') + "Ab", {ch('b')}},
        {"longest form kept", "\x1b[" + std::string(26, '0') + "1;5A", {ext(141)}},
        {"one byte longer: dropped", "\x1b[" + std::string(27, '0') + "1;5Ab", {ch('b')}},
        // UTF-8 to CP437.
        {"u umlaut", "\xc3\xbc", {ch(129)}},
        {"pound sign", "\xc2\xa3", {ch(156)}},
        {"light shade", "\xe2\x96\x91", {ch(176)}},
        {"no CP437 form: nothing", "\xe2\x82\xac", {}},
        {"glyph of a control code: nothing", "\xe2\x98\xba", {}},
        {"stray byte",
         "\xff"
         "a",
         {ch('a')}},
        {"lead byte without its rest",
         "\xc3"
         "a",
         {ch('a')}},
        {"overlong form", "\xc0\xaf", {}},
        // Several keys in one read.
        {"keys run together",
         "ab\x1b[Ac\x1bu\r",
         {ch('a'), ch('b'), ext(72), ch('c'), ext(22), ch(13)}},
    };
    return table;
}

TEST(KeyDecoder, TableOfSequences) {
    for (const Case& c : cases())
        EXPECT_EQ(show(decodeAll(c.bytes)), show(c.keys)) << c.what;
}

// Each modifier parameter xterm sends, on every key that has PC codes for
// Shift, Ctrl and Alt. Alt wins over Ctrl and Ctrl over Shift, as on the
// PC; Meta is taken for Alt; Shift leaves a cursor key as it is.
TEST(KeyDecoder, ModifiersGiveThePcScanCodes) {
    struct Key {
        const char *name, *before, *after;
        int plain, shift, ctrl, alt;
    };
    const Key keys[] = {
        {"Up", "\x1b[1;", "A", 72, 72, 141, 152},      {"Down", "\x1b[1;", "B", 80, 80, 145, 160},
        {"Right", "\x1b[1;", "C", 77, 77, 116, 157},   {"Left", "\x1b[1;", "D", 75, 75, 115, 155},
        {"Home", "\x1b[1;", "H", 71, 71, 119, 151},    {"End", "\x1b[1;", "F", 79, 79, 117, 159},
        {"Home 1~", "\x1b[1;", "~", 71, 71, 119, 151}, {"End 4~", "\x1b[4;", "~", 79, 79, 117, 159},
        {"Ins", "\x1b[2;", "~", 82, 82, 146, 162},     {"Del", "\x1b[3;", "~", 83, 83, 147, 163},
        {"PgUp", "\x1b[5;", "~", 73, 73, 132, 153},    {"PgDn", "\x1b[6;", "~", 81, 81, 118, 161},
        {"F1", "\x1b[1;", "P", 59, 84, 94, 104},       {"F4", "\x1b[1;", "S", 62, 87, 97, 107},
        {"F5", "\x1b[15;", "~", 63, 88, 98, 108},      {"F10", "\x1b[21;", "~", 68, 93, 103, 113},
        {"F11", "\x1b[23;", "~", 133, 135, 137, 139},  {"F12", "\x1b[24;", "~", 134, 136, 138, 140},
    };
    for (const Key& k : keys) {
        // xterm's parameter: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8.
        const int expected[] = {k.plain, k.shift, k.alt, k.alt, k.ctrl,
                                k.ctrl,  k.alt,   k.alt, k.alt};
        for (int parameter = 1; parameter <= 9; ++parameter) {
            const std::string bytes = k.before + std::to_string(parameter) + k.after;
            EXPECT_EQ(show(decodeAll(bytes)),
                      show({ext(static_cast<uint8_t>(expected[parameter - 1]))}))
                << k.name << " with modifier parameter " << parameter;
        }
    }
}

// A key that arrives in pieces (any split across reads) waits for its
// rest instead of coming out as something else.
TEST(KeyDecoder, EveryPrefixOfAKeyWaits) {
    int checked = 0;
    for (const Case& c : cases()) {
        const auto* b = reinterpret_cast<const uint8_t*>(c.bytes.data());
        Decoded whole = decodeKey(b, c.bytes.size(), DecodeOptions{});
        if (c.keys.size() != 1 || c.bytes.size() < 2 || whole.status != Decoded::keyDecoded ||
            whole.length != c.bytes.size())
            continue;
        ++checked;
        for (size_t n = 1; n < c.bytes.size(); ++n) {
            Decoded d = decodeKey(b, n, DecodeOptions{});
            EXPECT_EQ(d.status, Decoded::incomplete) << c.what << ", first " << n << " bytes";
        }
    }
    EXPECT_GT(checked, 40); // the escape sequences of the table were all seen
}

TEST(KeyDecoder, CursorReportOnlyWhileAwaited) {
    const std::string bytes = "\x1b[12;40R";
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    DecodeOptions awaiting;
    awaiting.awaitingReport = true;
    Decoded d = decodeKey(b, bytes.size(), awaiting);
    EXPECT_EQ(d.status, Decoded::cursorReport);
    EXPECT_EQ(d.length, bytes.size());
    EXPECT_EQ(d.row, 12);
    EXPECT_EQ(d.column, 40);

    // A modified F3 has one parameter pair too, but is a key when no
    // report is awaited; a lone parameter is never a report.
    const std::string f3 = "\x1b[1R";
    d = decodeKey(reinterpret_cast<const uint8_t*>(f3.data()), f3.size(), awaiting);
    EXPECT_EQ(d.status, Decoded::keyDecoded);
    EXPECT_EQ(d.key.code, 61);
}

// Keys typed while the answer was on its way stay where they were typed.
TEST(KeyDecoder, CursorReportAmongTypedAheadKeys) {
    struct {
        std::string before, after;
        bool found;
        int row, column;
    } cases[] = {
        {"ab\x1b[5;7Rcd", "abcd", true, 5, 7},
        {"\x1b[A\x1b\x1b[25;80R", "\x1b[A\x1b", true, 25, 80},
        {"\x1b[24;1R\x1b[24;1R", "\x1b[24;1R", true, 24, 1},
        {"x\x1b[12;", "x\x1b[12;", false, 0, 0}, // not all here yet
        {"\x1b[1Rz", "\x1b[1Rz", false, 0, 0},   // F3, no report
        // Numbers no terminal has: not a report, and no crash.
        {"\x1b[99999999999;5R", "\x1b[99999999999;5R", false, 0, 0},
        {"\x1b[7;4294967297R", "\x1b[7;4294967297R", false, 0, 0},
    };
    for (const auto& c : cases) {
        std::string bytes = c.before;
        int row = 0, column = 0;
        EXPECT_EQ(posix::takeCursorReport(bytes, true, row, column), c.found) << c.before;
        EXPECT_EQ(bytes, c.after) << c.before;
        EXPECT_EQ(row, c.row) << c.before;
        EXPECT_EQ(column, c.column) << c.before;
    }
}

TEST(KeyDecoder, Latin1WithoutUtf8Locale) {
    EXPECT_EQ(show(decodeAll("\xfc\xa3", false)), show({ch(129), ch(156)}));
    EXPECT_EQ(show(decodeAll("\xf5\xea\xd5", false)), show({ext(22), ext(36), ext(22)}));
    EXPECT_EQ(show(decodeAll("\xa4", false)), show({})); // currency sign: no CP437 form
}

} // namespace

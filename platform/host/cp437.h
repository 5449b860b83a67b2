// The PC character set on a terminal: each of the 256 codes has a glyph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// The Unicode code point of a CP437 code's glyph (0 and 255 show as blanks).
uint32_t cp437ToUnicode(uint8_t code);
// The CP437 code of a character: below 128 the same code (control codes
// included), above it the code whose glyph is the character or a look-alike
// of it (the ohm sign for omega); -1 when there is none. The one table for
// names, the start screen and the keys.
int unicodeToCp437(uint32_t codePoint);
// A printable ASCII character standing in for a code on a terminal that
// cannot show UTF-8: letters lose their accents, lines become + - |.
char cp437ToAscii(uint8_t code);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, uint32_t codePoint);

// Length of the UTF-8 sequence that starts with `lead`: 2 to 4, 0 when the
// byte cannot begin one.
int utf8SequenceLength(uint8_t lead);
// The code point of a complete sequence of `length` bytes; -1 when malformed
// (bad continuation, overlong form, surrogate, beyond U+10FFFF).
long decodeUtf8(const uint8_t* bytes, int length);

// The character at the start of `count` (at least 1) bytes of UTF-8 and
// its length; -1 with length 1 for a byte that begins no valid character.
long nextUtf8(const uint8_t* bytes, size_t count, int& length);

// A text in UTF-8 as CP437 codes; a character without a CP437 form, or a
// byte that begins no valid one, becomes '?'.
std::string localeToCp437(std::string_view text);

} // namespace host

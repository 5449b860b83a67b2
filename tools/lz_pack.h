// The packed form the DOS stub unpacks: LZ77 whose items are coded with a
// binary arithmetic coder whose probabilities adapt as it goes; the
// literals are plain bytes. The format is chosen for few instructions in
// the stub: the range is renewed a byte at a time, the literals and the
// distances' bits (which adapting hardly shortened) are not modelled.
//
// The coder: a range R (32 bits; 1 at the start) and a value V below it.
// Before each decision, while R < 1000000h, R and V move up a byte and V
// takes the stream's next byte. A decision with probability P (16 bits,
// of a 1; 8000h at the start) cuts B = (R >> 16) * P: V < B gives 1, R = B
// and P += (10000h - P) >> 5; otherwise 0, V -= B, R -= B and
// P -= P >> 5. A plain bit cuts B = R >> 1 and R becomes B either way.
//
// The stream, until the known unpacked end: a decision "copy" (its
// probability chosen by whether the last item was a copy, as the start
// counts) and then
//   0: a literal, the next byte of the literals, which are read from the
//      stream's last byte backwards;
//   1: after a literal, a decision "same distance as the last copy"; when
//      0 (and always after a copy) the distance + 1 as a number; then the
//      length as a number.
// A number N >= 2 with K bits below its top: K - 1 decisions 1 and a 0
// ("more", the i-th with probability more[i]), then the K bits from the top,
// bit j of a length with probability bit[j], a distance's plain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Both tables of number probabilities reach bit 15 (a 16-bit number).
constexpr int kNumberBits = 16;

std::vector<uint8_t> lzPack(const std::vector<uint8_t>& data);

// The unpacker's reading of `packed`, `size` bytes long: empty when the
// stream ends too soon or a copy reaches outside what is unpacked.
std::vector<uint8_t> lzUnpack(const std::vector<uint8_t>& packed, size_t size);

// The packed form the DOS stub unpacks: LZ77 coded bit by bit with a binary
// arithmetic coder whose probabilities adapt as it goes.
//
// The coder: a range R (16 bits; 1 at the start) and a value V below it.
// Before each decision, while R < 8000h, R doubles and V takes the next bit
// of the stream (bits from the top of each byte). A decision with
// probability P (16 bits, of a 1; 8000h at the start) cuts B = R * P >> 16:
// V < B gives 1, R = B and P += (10000h - P) >> 5; otherwise 0, V -= B,
// R -= B and P -= P >> 5.
//
// The stream, until the known unpacked end: a decision "copy" (its
// probability chosen by whether the last item was a copy, as the start
// counts) and then
//   0: a literal byte, its 8 bits from the top, each decided with the
//      probability of the bits above it (a tree of 255);
//   1: after a literal, a decision "same distance as the last copy"; when
//      0 (and always after a copy) the distance + 1 as a number; then the
//      length as a number.
// A number N >= 2 with K bits below its top: K - 1 decisions 1 and a 0
// ("more", the i-th with probability more[i]), then the K bits from the top,
// bit j with probability bit[j]; lengths and distances have their own.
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

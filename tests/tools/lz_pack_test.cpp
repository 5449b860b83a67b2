#include "tools/lz_pack.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<uint8_t> randomBytes(size_t n, unsigned seed, unsigned values = 256) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random() % values);
    return bytes;
}

// Inputs that reach every kind of item and number: none, one byte, bytes
// that never repeat, runs longer than the longest length tried one by one
// and than a 16-bit number, copies at one distance again and again, text.
std::vector<std::pair<std::string, std::vector<uint8_t>>> inputs() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"one byte", {0xA5}});
    cases.push_back({"two bytes the same", {7, 7}});
    std::vector<uint8_t> every(256);
    for (int b = 0; b < 256; ++b)
        every[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
    cases.push_back({"every byte once", every});
    cases.push_back({"random", randomBytes(5000, 1)});
    cases.push_back({"few symbols", randomBytes(8000, 2, 3)});
    cases.push_back({"a run of 9000 zeros", std::vector<uint8_t>(9000, 0)});
    cases.push_back({"a run past 65535", std::vector<uint8_t>(70000, 0xFF)});
    std::vector<uint8_t> periodic;
    std::vector<uint8_t> period = randomBytes(37, 3);
    for (int k = 0; k < 300; ++k) {
        periodic.insert(periodic.end(), period.begin(), period.end());
        periodic.push_back(static_cast<uint8_t>(k)); // a literal between copies of one distance
    }
    cases.push_back({"one distance between literals", periodic});
    std::vector<uint8_t> far = randomBytes(3000, 4);
    std::vector<uint8_t> copy(far.begin(), far.begin() + 2000);
    far.insert(far.end(), copy.begin(), copy.end());
    cases.push_back({"a copy from far back", far});
    std::string text;
    for (int k = 0; k < 200; ++k)
        text += "vesk.com: the rule " + std::to_string(k % 10) + " colours ." +
                std::to_string(k * 7 % 13) + "\r\n";
    cases.push_back({"text", std::vector<uint8_t>(text.begin(), text.end())});
    return cases;
}

TEST(LzPack, EveryInputUnpacksToItself) {
    for (const auto& [name, data] : inputs()) {
        std::vector<uint8_t> packed = lzPack(data);
        EXPECT_EQ(lzUnpack(packed, data.size()), data) << name;
    }
}

// A model that learns nothing, or wrongly, still round-trips: this is
// where it shows.
TEST(LzPack, WhatRepeatsPacksSmallAndWhatDoesNotBarelyGrows) {
    EXPECT_LT(lzPack(std::vector<uint8_t>(9000, 0)).size(), 20u);
    // One bit a byte and a fifth: the literals are plain bytes, so copies carry it.
    EXPECT_LT(lzPack(randomBytes(8000, 2, 2)).size(), 1300u);
    EXPECT_LT(lzPack(randomBytes(5000, 1)).size(), 5000u + 100u); // 2 %
}

// The unpacker stops at the end of what it was given instead of reading on.
TEST(LzPack, ACutStreamIsRefused) {
    std::vector<uint8_t> data = randomBytes(3000, 5);
    std::vector<uint8_t> packed = lzPack(data);
    for (size_t cut : {size_t{0}, size_t{1}, packed.size() / 2, packed.size() - 1}) {
        std::vector<uint8_t> shorter(packed.begin(), packed.begin() + static_cast<long>(cut));
        EXPECT_TRUE(lzUnpack(shorter, data.size()).empty()) << cut;
    }
}

// Streams of noise: whatever they decode to, never more than asked for,
// and no copy reaches before the start (the sanitizers watch the reads).
TEST(LzPack, NoiseNeverUnpacksPastTheSizeAsked) {
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::vector<uint8_t> noise = randomBytes(64, seed);
        EXPECT_LE(lzUnpack(noise, 500).size(), 500u) << seed;
    }
}

} // namespace

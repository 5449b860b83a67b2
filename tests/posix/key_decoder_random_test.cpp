// Random bytes into the key decoder: it always makes progress, uses no byte
// it was not given, and gives only keys the programs can receive.
#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(KeyDecoderRandom, AlwaysProgressesAndGivesOnlyValidKeys) {
    std::mt19937 random(12345);
    // Escape-heavy, so that sequences and their broken forms are common.
    const uint8_t common[] = {0x1b, '[', 'O', '1', ';', '5', '~', 'A', 'R', 0xc3, 0xe2, 0x7f};
    for (int run = 0; run < 2000; ++run) {
        std::vector<uint8_t> bytes(static_cast<size_t>(random() % 24 + 1));
        for (uint8_t& b : bytes)
            b = random() % 2 ? common[random() % sizeof common] : static_cast<uint8_t>(random());
        posix::DecodeOptions options;
        options.utf8 = run % 3 != 0;
        options.awaitingReport = run % 5 == 0;
        options.inPaste = run % 7 == 0;
        options.final = true; // nothing more will come: every byte must be used up
        size_t at = 0;
        while (at < bytes.size()) {
            posix::Decoded d = posix::decodeKey(bytes.data() + at, bytes.size() - at, options);
            ASSERT_NE(d.status, posix::Decoded::incomplete) << "run " << run;
            ASSERT_GE(d.length, 1u);
            ASSERT_LE(d.length, bytes.size() - at);
            if (d.status == posix::Decoded::keyDecoded) {
                ASSERT_TRUE(d.key.kind == keyCharacter || d.key.kind == keyExtended);
                ASSERT_NE(d.key.code, 0);
            }
            at += d.length;
        }
    }
}

} // namespace

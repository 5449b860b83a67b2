// The key loop fed random keys: whatever arrives, the line, the history and
// the page stay within their bounds and nothing outside the screen or the
// tables is touched (the sanitizer build watches the memory).
#include "lister_ui_fixture.h"

#include <random>

namespace ui_test {
namespace {

class RandomKeys : public ListerScreen {
  protected:
    std::vector<Key> randomKeys(std::mt19937& random, int count) {
        // Mostly typed characters, so that lines grow long; every code and
        // every scan code turns up.
        std::uniform_int_distribution<int> kind(0, 9);
        std::uniform_int_distribution<int> code(0, 255);
        std::vector<Key> keys;
        for (int i = 0; i < count; ++i) {
            int k = kind(random);
            uint8_t c = static_cast<uint8_t>(code(random));
            if (k < 6)
                keys.push_back(ch(static_cast<uint8_t>(32 + c % 91)));
            else if (k < 8)
                keys.push_back(ext(c));
            else if (c == 13 || c == 0)
                keys.push_back(ch(static_cast<uint8_t>('a')));
            else
                keys.push_back(ch(c));
        }
        return keys;
    }

    void checkBounds() {
        const RunState& s = state();
        for (int16_t i = 1; i <= s.line.text.length(); ++i) {
            ASSERT_GE(s.line.text.at(i), 32);
            ASSERT_LE(s.line.text.at(i), 122);
        }
        ASSERT_GE(s.line.cursorColumn, lineStart());
        ASSERT_LE(s.history.count, kHistoryLines);
        ASSERT_GE(s.history.position, 0);
        // Alt-J in an empty history steps on to slot 1, empty as well.
        ASSERT_LE(s.history.position, s.history.count > 0 ? s.history.count : 1);
        ASSERT_GE(s.view.topRow, 1);
        // Scrolled or not, a page is never short of entries: when it does not
        // start at the top, its last listing row holds one.
        if (s.view.topRow > 1) {
            ASSERT_NE(memory::rowTrimmed(23), "");
        }
    }
};

TEST_F(RandomKeys, KeepEverythingInBounds) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        memory::reset(25);
        fillEntries(static_cast<int>(seed * 31 % 1200 + 1));
        showFirstPage();
        std::mt19937 random(seed);
        int ended = runKeys(randomKeys(random, 3000));
        ASSERT_EQ(ended, kScriptRanOut) << "seed " << seed;
        checkBounds();
        ASSERT_TRUE(memory::cursorVisible());
    }
}

// Enter included: lines go to the dispatcher (the commands are only
// recorded here), the recall list fills and wraps, recolours redraw.
TEST_F(RandomKeys, WithEnteredLinesTheHistoryStaysInBounds) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<Key> keys = randomKeys(random, 40);
        keys.push_back(ch('x')); // never an empty line, which would end the program
        keys.push_back(ch(13));
        keys.push_back(ch(' ')); // ends a pause, if the line ran a command
        int ended = runKeys(keys);
        ASSERT_NE(ended, 0) << "an entered line was never empty, so the program goes on";
        checkBounds();
        if (ended == kLeftKeyLoop)
            showFirstPage(); // what the driver would do next
        while (memory::pendingKeys() > 0)
            (void)readKey();
    }
    EXPECT_EQ(state().history.count, kHistoryLines);
}

} // namespace
} // namespace ui_test

// Random names against patterns made from them: whatever the name holds,
// a pattern cut from it by the wildcard rules finds it, and one character
// too many does not.
#include "platform/host/pattern_match.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(PatternMatchRandom, PatternsMadeFromANameFindIt) {
    std::mt19937 random(99);
    const std::string alphabet = "abcXYZ._-. 0\x82\x90*?";
    for (int run = 0; run < 3000; ++run) {
        std::string name;
        for (int i = random() % 12 + 1; i > 0; --i)
            name += alphabet[random() % (alphabet.size() - 2)]; // no wildcards in names
        std::string upper = name;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        SCOPED_TRACE(name);
        if (name.back() != '.') { // a trailing dot has a meaning of its own
            EXPECT_TRUE(host::nameMatches(name, name));
            EXPECT_TRUE(host::nameMatches(upper, name));
        }
        EXPECT_TRUE(host::nameMatches("*", name));

        std::string questions = name;
        for (char& c : questions)
            if (random() % 3 == 0)
                c = '?';
        if (questions.back() != '.') {
            EXPECT_TRUE(host::nameMatches(questions, name)) << questions;
        }
        EXPECT_FALSE(host::nameMatches(std::string(name.size() + 1, '?'), name));

        size_t from = random() % name.size();
        size_t length = random() % (name.size() - from + 1);
        std::string starred = name.substr(0, from) + "*" + name.substr(from + length);
        if (starred.back() != '.') {
            EXPECT_TRUE(host::nameMatches(starred, name)) << starred;
        }
    }
}

} // namespace

#include "platform/host/pattern_match.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(PatternMatch, LongNameWildcardRules) {
    const Case cases[] = {
        // '*' is any run, dots included; "*.*" and a trailing ".*" also take
        // names without an extension.
        {"*", "a.b.c", true},
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*.txt", "notes.old.txt", true},
        {"*.txt", "notestxt", false},
        {"readme.*", "README", true},
        {"readme.*", "README.md", true},
        {"readme.*", "READMEX", false},
        {"*a*b", "xxaYYb", true},
        {"*a*b", "xxaYYbc", false},
        {"a**b", "ab", true},
        // '?' is exactly one character.
        {"?.c", "a.c", true},
        {"?.c", "ab.c", false},
        {"a?c", "ac", false},
        {"*.?", "x.y", true},
        {"*.?", "x.yz", false},
        // A trailing dot takes only names without one.
        {"*.", "README", true},
        {"*.", "a.b", false},
        {"readme.", "README", true},
        {"read*.", "READ.ME", false},
        // Letters in either case, the accented PC letters too.
        {"ALPHA.txt", "alpha.TXT", true},
        {"\x81*",
         "\x9A"
         "ber",
         true},
        {"\x84.c", "\x8E.C", true},
        {"b*", "a.b", false},
        {"", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::nameMatches(c.pattern, c.name), c.matches)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

} // namespace

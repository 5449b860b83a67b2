#include "platform/host/host.h"
#include "tests/host/files_fixture.h"

#include <vector>

namespace {

using files_test::ScopedEnv;
using files_test::str;

std::string tailOf(std::vector<std::string> arguments, int16_t* leftOut = nullptr) {
    arguments.insert(arguments.begin(), "vesk");
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return str(host::commandTailFrom(static_cast<int>(arguments.size()), argv.data(), leftOut));
}

TEST(CommandTail, ArgumentsJoinedByOneBlank) {
    ScopedEnv utf8("LC_ALL", "C.UTF-8");
    const std::string long250(250, 'x');
    const std::string long300(300, 'y');
    struct Case {
        std::vector<std::string> arguments;
        std::string tail;
        int16_t leftOut = 0;
    };
    const Case cases[] = {
        {{}, ""},
        {{"*.txt"}, "*.txt"},
        {{"a", "sub\\*.c"}, "a sub\\*.c"},
        {{" \t lead", "x"}, "lead x"}, // only the tail's own leading blanks go
        {{"a", "  b"}, "a   b"},       // the rest is kept as given
        {{"two words"}, "two words"},
        {{"", "a", "", "b"}, "a b"},            // an empty argument names nothing
        {{long250, "abcd"}, long250 + " abcd"}, // 255, just fits
        {{long250, "abcde", "z"}, long250, 2},  // never half an argument
        {{long300, "b"}, "", 2},
        {{long250, "abcde", "", "z"}, long250, 2}, // still no spec in an empty one
        {{"\xC3\xBC"
          "ber"},
         "\x81"
         "ber"},
    };
    for (const Case& c : cases) {
        int16_t leftOut = -1;
        EXPECT_EQ(tailOf(c.arguments, &leftOut), c.tail) << c.tail;
        EXPECT_EQ(leftOut, c.leftOut) << c.tail;
    }
}

} // namespace

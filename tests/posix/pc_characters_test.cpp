// One conversion to the PC character set: a name read from the directory,
// the same text read back from the screen at start and the same text typed
// give the same PC characters.
#include "platform/host/cp437.h"
#include "platform/host/locale_text.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/start_rows.h"
#include "tests/host/files_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string typed(const std::string& bytes) {
    posix::DecodeOptions options;
    options.final = true;
    std::string out;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = 0; at < bytes.size();) {
        posix::Decoded d = posix::decodeKey(b + at, bytes.size() - at, options);
        if (d.status == posix::Decoded::keyDecoded && d.key.kind == keyCharacter)
            out += static_cast<char>(d.key.code);
        at += d.length;
    }
    return out;
}

std::string captured(const std::string& bytes) {
    std::string out;
    for (const posix::Cell& c : posix::cellsFromCapture(bytes))
        out += static_cast<char>(c.character);
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

TEST(PcCharacters, NamesTheStartScreenAndKeysAgree) {
    files_test::ScopedEnv all("LC_ALL", "C.UTF-8");
    host::LocaleText names;
    const struct {
        const char* utf8;
        const char* pc; // '?': no PC character, and no key
    } cases[] = {
        {"\xe2\x84\xa6", "\xea"},                 // ohm sign: omega
        {"\xce\xa9", "\xea"},                     // omega
        {"\xe2\x88\x91", "\xe4"},                 // n-ary sum: sigma
        {"\xce\xb2\xce\xbc", "\xe1\xe6"},         // beta, mu: sharp s, micro
        {"\xc3\xbc\xc2\xa3", "\x81\x9c"},         // u umlaut, pound
        {"x\xe2\x82\xacy", "x?y"},                // euro sign: none
        {"\xe2\x94\x82\xe2\x96\x91", "\xb3\xb0"}, // box drawing, shade
    };
    for (const auto& c : cases) {
        std::string want = c.pc;
        EXPECT_EQ(names.toPc(c.utf8), want) << c.utf8;
        EXPECT_EQ(captured(c.utf8), want) << c.utf8;
        EXPECT_EQ(host::localeToCp437(c.utf8), want) << c.utf8;
        want.erase(std::remove(want.begin(), want.end(), '?'), want.end());
        EXPECT_EQ(typed(c.utf8), want) << c.utf8;
    }
    EXPECT_EQ(names.fromPc("\xea\x82"), "\xce\xa9\xc3\xa9"); // and back by the same table
}

} // namespace

// Names in the locale's encoding, also when the locale the environment names
// is not installed (a common case on small systems).
#include "platform/host/locale_text.h"
#include "tests/host/files_fixture.h"

namespace {

using files_test::ScopedEnv;

struct LocaleCase {
    const char* lcAll;
    const char* expected;
};

TEST(LocaleText, AMissingUtf8LocaleStillReadsUtf8) {
    const LocaleCase cases[] = {
        {"C.UTF-8", "caf\x82"},
        {"xx_NOWHERE.UTF-8", "caf\x82"},
        {"xx_NOWHERE.utf8", "caf\x82"},
        {"C", "caf??"}, // two bytes the C locale does not read
        {"POSIX", "caf??"},
        {"xx_NOWHERE.ISO-8859-1", "caf??"}, // not installed: the C locale's reading
    };
    for (const LocaleCase& c : cases) {
        ScopedEnv all("LC_ALL", c.lcAll);
        host::LocaleText text;
        EXPECT_EQ(text.toPc("caf\xc3\xa9"), c.expected) << c.lcAll;
        const bool utf8 = c.expected[3] == '\x82';
        EXPECT_EQ(text.utf8(), utf8) << c.lcAll;
        EXPECT_EQ(text.fromPc("caf\x82"), utf8 ? "caf\xc3\xa9" : "caf?") << c.lcAll;
    }
}

// With no variable set the C locale holds: ASCII alone.
TEST(LocaleText, NoLocaleNamedIsTheCLocale) {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv ctype("LC_CTYPE", nullptr);
    ScopedEnv lang("LANG", "");
    host::LocaleText text;
    EXPECT_FALSE(text.utf8());
    EXPECT_EQ(text.toPc("caf\xc3\xa9"), "caf??");
}

// The first variable set and not empty names the locale: LC_ALL, LC_CTYPE,
// then LANG.
TEST(LocaleText, TheFirstNamedVariableDecides) {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv ctype("LC_CTYPE", "");
    ScopedEnv lang("LANG", "xx_NOWHERE.UTF-8");
    EXPECT_TRUE(host::LocaleText().utf8());
    ScopedEnv ctype2("LC_CTYPE", "xx_NOWHERE.ISO-8859-1");
    EXPECT_FALSE(host::LocaleText().utf8());
}

} // namespace

#include "platform/host/locale_text.h"

#include "platform/host/cp437.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

namespace host {

bool plainAscii(std::string_view text) {
    // Eight bytes at a time: every name of a directory passes here.
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if ((word & 0x8080808080808080u) != 0)
            return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

namespace {

// The conversions run under the locale; the thread's own one comes back after.
class UseLocale {
  public:
    explicit UseLocale(locale_t l) : previous_(l != nullptr ? uselocale(l) : nullptr) {}
    ~UseLocale() {
        if (previous_ != nullptr)
            uselocale(previous_);
    }

  private:
    locale_t previous_;
};

bool namesUtf8(const char* name) {
    for (const char* p = name; *p != '\0'; ++p)
        if ((*p == 'u' || *p == 'U') &&
            (strncasecmp(p, "utf-8", 5) == 0 || strncasecmp(p, "utf8", 4) == 0))
            return true;
    return false;
}

// The locale the environment names for characters: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty; "" when none is. One pass
// over the environment finds all three (as getenv would, the first entry of
// each name counts): the texts of a run ask for it several times.
const char* namedLocale() {
    static const struct {
        const char* prefix;
        std::size_t length;
    } kVariables[] = {{"LC_ALL=", 7}, {"LC_CTYPE=", 9}, {"LANG=", 5}};
    const char* found[3] = {nullptr, nullptr, nullptr};
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if ((*entry)[0] != 'L')
            continue;
        for (int i = 0; i < 3; ++i)
            if (found[i] == nullptr &&
                std::strncmp(*entry, kVariables[i].prefix, kVariables[i].length) == 0)
                found[i] = *entry + kVariables[i].length;
    }
    for (const char* name : found)
        if (name != nullptr && *name != '\0')
            return name;
    return "";
}

// The C locale's reading of a text, either way: every byte beyond ASCII is
// one it cannot hold.
std::string asciiOnly(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    return out;
}

bool namesCLocale(const char* name) {
    return *name == '\0' || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

} // namespace

LocaleText::LocaleText() {
    const char* name = namedLocale();
    // Such a locale, installed or not, reads UTF-8 (C.UTF-8 stands in for
    // one that is missing); the C locale reads ASCII alone.
    utf8_ = namesUtf8(name);
    if (utf8_ || namesCLocale(name))
        return;
    locale_ = newlocale(LC_CTYPE_MASK, name, nullptr);
    if (locale_ == nullptr)
        return; // not installed: the C locale's ASCII
    const char* codeset = nl_langinfo_l(CODESET, locale_);
    utf8_ = codeset != nullptr && namesUtf8(codeset);
}

LocaleText::~LocaleText() {
    if (locale_ != nullptr)
        freelocale(locale_);
}

std::string LocaleText::toPc(std::string_view text) const {
    if (plainAscii(text))
        return std::string(text);
    if (utf8_)
        return host::localeToCp437(text);
    if (locale_ == nullptr)
        return asciiOnly(text);
    UseLocale scope(locale_);
    std::string out;
    out.reserve(text.size());
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t wc = 0;
        std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            out.push_back('?');
            state = std::mbstate_t{};
            ++i;
            continue;
        }
        if (n == 0)
            n = 1; // an embedded NUL
        int code = host::unicodeToCp437(static_cast<uint32_t>(wc));
        out.push_back(static_cast<char>(code < 0 ? '?' : code));
        i += n;
    }
    return out;
}

std::string LocaleText::fromPc(std::string_view pc) const {
    if (plainAscii(pc))
        return std::string(pc);
    std::string out;
    if (utf8_) {
        for (char c : pc)
            host::appendUtf8(out, static_cast<unsigned char>(c) < 0x80
                                      ? static_cast<unsigned char>(c)
                                      : host::cp437ToUnicode(static_cast<uint8_t>(c)));
        return out;
    }
    if (locale_ == nullptr)
        return asciiOnly(pc);
    UseLocale scope(locale_);
    out.reserve(pc.size() * 3);
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (char c : pc) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out.push_back(c);
            continue;
        }
        std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(host::cp437ToUnicode(u)), &state);
        if (n == static_cast<std::size_t>(-1)) {
            out.push_back('?');
            state = std::mbstate_t{};
        } else {
            out.append(bytes, n);
        }
    }
    return out;
}

} // namespace host

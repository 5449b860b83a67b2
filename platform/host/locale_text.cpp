#include "platform/host/locale_text.h"

#include "platform/host/pc_charset.h"

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <locale.h>
#include <strings.h>

namespace host {

bool plainAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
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
        if (strncasecmp(p, "utf-8", 5) == 0 || strncasecmp(p, "utf8", 4) == 0)
            return true;
    return false;
}

} // namespace

const char* missingLocaleFallback() {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        name = std::getenv(variable);
        if (name != nullptr && *name != '\0')
            break;
    }
    return name != nullptr && namesUtf8(name) ? "C.UTF-8" : "C";
}

LocaleText::LocaleText() {
    locale_ = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (locale_ == nullptr)
        locale_ = newlocale(LC_CTYPE_MASK, missingLocaleFallback(), nullptr);
    if (locale_ == nullptr)
        locale_ = newlocale(LC_CTYPE_MASK, "C", nullptr);
}

LocaleText::~LocaleText() {
    if (locale_ != nullptr)
        freelocale(locale_);
}

std::string LocaleText::toPc(std::string_view text) const {
    if (plainAscii(text))
        return std::string(text);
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
        out.push_back(static_cast<char>(pcOfUnicode(static_cast<uint32_t>(wc))));
        i += n;
    }
    return out;
}

std::string LocaleText::fromPc(std::string_view pc) const {
    if (plainAscii(pc))
        return std::string(pc);
    UseLocale scope(locale_);
    std::string out;
    out.reserve(pc.size() * 3);
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (char c : pc) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out.push_back(c);
            continue;
        }
        std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(unicodeOfPc(u)), &state);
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

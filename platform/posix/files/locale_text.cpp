/*
 * Converts text between the encoding of the user's locale and the one-byte PC character set, one
 * wide character at a time. The object owns its locale until destruction, and a conversion puts it
 * in force on the calling thread only while it runs. Pure ASCII is returned unchanged before that
 * switch, and input the C library rejects becomes '?'.
 */
#include "platform/posix/files/locale_text.h"

#include "platform/posix/files/pc_charset.h"

#include <climits>
#include <cwchar>
#include <locale.h>

namespace host {

namespace {

bool plainAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The conversions run under the locale; the thread's own one comes back after.
class UseLocale {
  public:
    // previous_ stays null when there is no locale to install, and the destructor then leaves the
    // thread alone.
    explicit UseLocale(locale_t l) : previous_(l != nullptr ? uselocale(l) : nullptr) {}
    ~UseLocale() {
        if (previous_ != nullptr)
            uselocale(previous_);
    }

  private:
    locale_t previous_;
};

} // namespace

LocaleText::LocaleText() {
    // Fails when the environment names a locale that is not installed; "C" is then tried.
    locale_ = newlocale(LC_CTYPE_MASK, "", nullptr);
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
        // mbrtowc returns 0 for a NUL, which would leave i unmoved and the loop endless.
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
    // Three bytes each is enough in UTF-8 up to U+FFFF; a longer result just makes the string
    // grow.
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

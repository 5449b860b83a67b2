// Texts between the locale's encoding (file names, arguments, paths) and PC
// characters. The locale is the one the environment names (LC_ALL,
// LC_CTYPE, LANG), whatever the program itself has set. A name that says
// UTF-8, and the C locale, are read without loading anything: loading a
// locale costs more than listing a small directory.
#pragma once

#include <clocale>
#include <string>
#include <string_view>

namespace host {

// Bytes below 0x80 only: the same in every locale and in the PC set.
bool plainAscii(std::string_view text);

class LocaleText {
  public:
    LocaleText();
    ~LocaleText();
    LocaleText(const LocaleText&) = delete;
    LocaleText& operator=(const LocaleText&) = delete;

    // Whether the locale's characters are UTF-8.
    bool utf8() const { return utf8_; }
    // A character with no PC form, or a byte sequence the locale does not
    // read, becomes '?'.
    std::string toPc(std::string_view text) const;
    // A PC character the locale cannot hold becomes '?'.
    std::string fromPc(std::string_view pc) const;

  private:
    locale_t locale_ = nullptr; // loaded only for another encoding than UTF-8 or ASCII
    bool utf8_ = false;         // read with the one UTF-8 decoder of the PC character set
};

} // namespace host

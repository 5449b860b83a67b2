#include "platform/host/pattern_match.h"

#include "common/text.h"

#include <cstdint>

namespace host {

namespace {

// The upper-case partner of a letter. Unlike the rules and the commands
// (upperLetter), a search folds the PC letters with an accent too, as DOS
// folds the names it finds.
uint8_t foldCase(uint8_t c) {
    switch (c) {
    case 0x87:
        return 0x80; // c cedilla
    case 0x81:
        return 0x9A; // u umlaut
    case 0x82:
        return 0x90; // e acute
    case 0x84:
        return 0x8E; // a umlaut
    case 0x86:
        return 0x8F; // a ring
    case 0x91:
        return 0x92; // ae
    case 0x94:
        return 0x99; // o umlaut
    case 0xA4:
        return 0xA5; // n tilde
    default:
        return upperLetter(c);
    }
}

bool sameLetter(char a, char b) {
    return foldCase(static_cast<uint8_t>(a)) == foldCase(static_cast<uint8_t>(b));
}

// '*' and '?' only. Linear in the usual case: on a mismatch only the last
// star is widened.
bool globMatches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool matchesEveryName(std::string_view pattern) {
    return pattern == "*" || pattern == "*.*";
}

bool nameMatches(std::string_view pattern, std::string_view name) {
    if (matchesEveryName(pattern))
        return true; // the usual spec
    if (!pattern.empty() && pattern.back() == '.') {
        if (name.find('.') != std::string_view::npos)
            return false;
        while (!pattern.empty() && pattern.back() == '.')
            pattern.remove_suffix(1);
        return !pattern.empty() && globMatches(pattern, name);
    }
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        globMatches(pattern.substr(0, pattern.size() - 2), name))
        return true;
    return globMatches(pattern, name);
}

} // namespace host

#include "platform/windows/short_name_match.h"

#include "platform/host/pattern_match.h"

#include <cstdint>

namespace windows {

namespace {

constexpr size_t kNameField = 8;
constexpr size_t kExtensionField = 3;

bool allowedInShortName(char c, bool wildcards) {
    if (static_cast<uint8_t>(c) < 0x20)
        return false;
    switch (c) {
    case ' ':
    case '.':
    case '"':
    case '/':
    case '\\':
    case '[':
    case ']':
    case ':':
    case ';':
    case '|':
    case '=':
    case ',':
    case '+':
    case '<':
    case '>':
        return false;
    case '*':
    case '?':
        return wildcards;
    default:
        return true;
    }
}

// A field of the DOS form: '?' for every place a wildcard covers, blanks
// after the text.
void fillField(std::string_view text, char* field, size_t width) {
    size_t i = 0;
    for (; i < text.size() && i < width; ++i) {
        if (text[i] == '*') {
            for (; i < width; ++i)
                field[i] = '?';
            return;
        }
        field[i] = text[i];
    }
    for (; i < width; ++i)
        field[i] = ' ';
}

void dosForm(std::string_view name, char (&form)[kNameField + kExtensionField]) {
    const size_t dot = name.find('.');
    fillField(name.substr(0, dot), form, kNameField);
    fillField(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1),
              form + kNameField, kExtensionField);
}

char folded(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool hasShortForm(std::string_view name, bool wildcards) {
    const size_t dot = name.find('.');
    const size_t base = dot == std::string_view::npos ? name.size() : dot;
    if (base == 0 || base > kNameField)
        return false;
    if (dot != std::string_view::npos &&
        (name.size() - dot - 1 > kExtensionField || name.find('.', dot + 1) != name.npos))
        return false;
    for (char c : name)
        if (c != '.' && !allowedInShortName(c, wildcards))
            return false;
    return true;
}

bool specTakesName(std::string_view spec, std::string_view name) {
    if (host::matchesEveryName(spec))
        return true;
    if (!hasShortForm(spec, true) || !hasShortForm(name, false))
        return host::nameMatches(spec, name);
    char wanted[kNameField + kExtensionField], given[kNameField + kExtensionField];
    dosForm(spec, wanted);
    dosForm(name, given);
    for (size_t i = 0; i < sizeof wanted; ++i)
        if (wanted[i] != '?' && folded(wanted[i]) != folded(given[i]))
            return false;
    return true;
}

} // namespace windows

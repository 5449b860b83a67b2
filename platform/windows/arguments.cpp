#include "platform/windows/arguments.h"

#include "platform/dos.h"
#include "platform/windows/wide_text.h"

#include <algorithm>
#include <windows.h>

namespace windows {

namespace {

// Past the program's name, as CreateProcess and the C runtime find it.
const wchar_t* afterProgramName(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"')
            ++line;
        return *line == L'"' ? line + 1 : line;
    }
    while (*line != L'\0' && *line != L' ' && *line != L'\t')
        ++line;
    return line;
}

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// The arguments joined by single blanks, as the POSIX build joins them: the
// quotes that group an argument are not part of a spec. An argument that no
// longer fits in the text ends the tail there, so no spec is ever cut in
// the middle; an empty one names no spec and is left out.
struct FittedTail {
    Text text;
    int16_t leftOut = 0;
};

FittedTail fittedTail() {
    FittedTail fitted;
    for (const std::wstring& argument : programArguments()) {
        std::string pc = pcOf(argument);
        if (fitted.text.empty())
            pc.erase(0, std::min(pc.size(), pc.find_first_not_of(" \t")));
        if (pc.empty())
            continue;
        const size_t wanted =
            static_cast<size_t>(fitted.text.count) + (fitted.text.empty() ? 0 : 1) + pc.size();
        if (fitted.leftOut > 0 || wanted > static_cast<size_t>(Text::capacity())) {
            if (fitted.leftOut < INT16_MAX)
                ++fitted.leftOut;
            continue;
        }
        if (!fitted.text.empty())
            fitted.text.append(static_cast<uint8_t>(' '));
        for (char c : pc)
            fitted.text.append(static_cast<uint8_t>(c));
    }
    return fitted;
}

} // namespace

std::vector<std::wstring> programArguments() {
    std::vector<std::wstring> arguments;
    const wchar_t* p = afterProgramName(GetCommandLineW());
    for (;;) {
        while (isBlank(*p))
            ++p;
        if (*p == L'\0')
            return arguments;
        std::wstring argument;
        bool quoted = false;
        while (*p != L'\0' && (quoted || !isBlank(*p))) {
            size_t backslashes = 0;
            while (*p == L'\\') {
                ++backslashes;
                ++p;
            }
            if (*p == L'"') {
                argument.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) {
                    argument += L'"';
                } else if (quoted && p[1] == L'"') {
                    argument += L'"'; // "" inside quotes is one quote
                    ++p;
                } else {
                    quoted = !quoted;
                }
                ++p;
            } else {
                argument.append(backslashes, L'\\');
                if (*p != L'\0' && (quoted || !isBlank(*p)))
                    argument += *p++;
            }
        }
        arguments.push_back(argument);
    }
}

} // namespace windows

Text commandTail() {
    return windows::fittedTail().text;
}

int16_t argumentsLeftOut() {
    return windows::fittedTail().leftOut;
}

#include "platform/windows/arguments.h"

#include "platform/dos.h"
#include "platform/windows/wide_text.h"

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

// The tail as it fits in a text: cut at the last blank that lets it fit,
// so that no spec is cut in the middle; the words cut off are counted.
struct FittedTail {
    Text text;
    int16_t leftOut = 0;
};

FittedTail fittedTail() {
    const std::string pc = pcOf(commandLineTail());
    FittedTail fitted;
    size_t end = pc.size();
    if (end > static_cast<size_t>(Text::capacity())) {
        end = static_cast<size_t>(Text::capacity());
        while (end > 0 && !(pc[end] == ' ' || pc[end] == '\t'))
            --end;
        while (end > 0 && (pc[end - 1] == ' ' || pc[end - 1] == '\t'))
            --end;
        bool inWord = false;
        for (size_t i = end; i < pc.size(); ++i) {
            const bool blank = pc[i] == ' ' || pc[i] == '\t';
            if (!blank && !inWord && fitted.leftOut < INT16_MAX)
                ++fitted.leftOut;
            inWord = !blank;
        }
    }
    for (size_t i = 0; i < end; ++i)
        fitted.text.append(static_cast<uint8_t>(pc[i]));
    return fitted;
}

} // namespace

std::wstring commandLineTail() {
    const wchar_t* tail = afterProgramName(GetCommandLineW());
    while (isBlank(*tail))
        ++tail;
    return tail;
}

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

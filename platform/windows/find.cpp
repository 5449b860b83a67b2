// A spec's directory read as a whole ("*") and every name matched here, by
// the rules of short_name_match.h, rather than by Windows' own matching,
// which also takes a long name whose generated short name matches.
#include "platform/dos.h"
#include "platform/windows/long_path.h"
#include "platform/windows/short_name_match.h"
#include "platform/windows/wide_text.h"

#include <string>
#include <windows.h>

namespace {

struct Search {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool pending = false; // `found` holds a record not yet looked at
    WIN32_FIND_DATAW found;
    std::string namePattern;
};

Search gSearch; // the one search under way

void endSearch(Search& s) {
    if (s.handle != INVALID_HANDLE_VALUE)
        FindClose(s.handle);
    s.handle = INVALID_HANDLE_VALUE;
    s.pending = false;
}

// What DOS finds with attribute mask 0: no directory, hidden or system file.
bool ordinaryFile(const WIN32_FIND_DATAW& record) {
    constexpr DWORD kLeftOut = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                               FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    return (record.dwFileAttributes & kLeftOut) == 0;
}

// Where the directory part of a spec ends: after its last separator, else
// after a drive's colon.
size_t nameStart(const std::string& spec) {
    const size_t separator = spec.find_last_of("\\/");
    if (separator != std::string::npos)
        return separator + 1;
    return spec.size() >= 2 && spec[1] == ':' ? 2 : 0;
}

} // namespace

Text findFirst(const Text& pattern) {
    Search& s = gSearch;
    endSearch(s);
    const std::string spec(reinterpret_cast<const char*>(pattern.bytes),
                           static_cast<size_t>(pattern.count));
    const size_t start = nameStart(spec);
    s.namePattern = spec.substr(start);
    if (s.namePattern.empty())
        return Text{};
    const std::wstring directory = windows::fullPath(windows::wideOf(spec.substr(0, start)) + L"*");
    if (directory.empty())
        return Text{};
    s.handle = FindFirstFileExW(directory.c_str(), FindExInfoBasic, &s.found, FindExSearchNameMatch,
                                nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (s.handle == INVALID_HANDLE_VALUE)
        return Text{};
    s.pending = true;
    return findNext();
}

Text findNext() {
    Search& s = gSearch;
    while (s.handle != INVALID_HANDLE_VALUE) {
        if (!s.pending && !FindNextFileW(s.handle, &s.found))
            break;
        s.pending = false;
        if (!ordinaryFile(s.found))
            continue;
        const std::string name = windows::pcOf(s.found.cFileName);
        if (windows::specTakesName(s.namePattern, name)) {
            Text t;
            for (char c : name)
                t.append(static_cast<uint8_t>(c));
            return t;
        }
    }
    endSearch(s);
    return Text{};
}

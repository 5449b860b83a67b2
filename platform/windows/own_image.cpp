#include "platform/windows/own_image.h"

#include "platform/dos.h"
#include "platform/windows/environment.h"
#include "platform/windows/long_path.h"

#include <windows.h>

namespace windows {

namespace {

std::wstring withBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder;
}

} // namespace

std::wstring programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::wstring();
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::vector<std::wstring> ruleImagePlaces() {
    std::vector<std::wstring> places;
    // Relative values name no place of their own.
    for (const wchar_t* variable : {L"APPDATA", L"ProgramData"}) {
        const std::wstring value = environmentValue(variable);
        if (value.size() >= 3 && (value[1] == L':' || value.compare(0, 2, L"\\\\") == 0))
            places.push_back(withBackslash(value) + L"vesk\\");
    }
    const std::wstring folder = programFolder();
    if (!folder.empty())
        places.push_back(folder + L"default\\");
    return places;
}

} // namespace windows

// The first image found decides, whatever its length.
bool loadOwnImage(uint8_t* buffer, uint16_t size) {
    for (const std::wstring& place : windows::ruleImagePlaces()) {
        const std::wstring path = windows::fullPath(place + L"vesk.com");
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        LARGE_INTEGER length;
        DWORD total = 0;
        bool ok = GetFileSizeEx(file, &length) && length.QuadPart == size;
        while (ok && total < size) {
            DWORD n = 0;
            ok = ReadFile(file, buffer + total, size - total, &n, nullptr) && n > 0;
            total += n;
        }
        CloseHandle(file);
        return ok;
    }
    return false;
}

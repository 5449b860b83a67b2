#include "platform/windows/long_path.h"

#include <windows.h>

namespace windows {

std::wstring fullPath(const std::wstring& path) {
    if (path.empty())
        return std::wstring();
    if (path.compare(0, 4, L"\\\\?\\") == 0)
        return path; // taken as it stands by every call
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
        if (n == 0)
            return std::wstring();
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n); // n counts the terminating zero when it did not fit
    }
    if (full.size() < MAX_PATH)
        return full;
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

} // namespace windows

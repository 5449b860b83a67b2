#include "platform/windows/environment.h"

#include <windows.h>

namespace windows {

std::wstring environmentValue(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetEnvironmentVariableW(name, &value[0], static_cast<DWORD>(value.size()));
        if (n == 0)
            return std::wstring();
        // Too small a buffer gives the size it needs, its terminator counted.
        if (n < value.size()) {
            value.resize(n);
            return value;
        }
        value.resize(n);
    }
}

} // namespace windows

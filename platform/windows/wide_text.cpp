#include "platform/windows/wide_text.h"

#include "platform/host/cp437.h"

#include <algorithm>
#include <cstring>

namespace windows {

std::wstring wideOf(std::string_view pc) {
    std::wstring wide;
    wide.reserve(pc.size());
    for (char c : pc) {
        const auto code = static_cast<uint8_t>(c);
        wide += static_cast<wchar_t>(code < 0x80 ? code : host::cp437ToUnicode(code));
    }
    return wide;
}

std::wstring wideOf(const Text& pc) {
    return wideOf(
        std::string_view(reinterpret_cast<const char*>(pc.bytes), static_cast<size_t>(pc.count)));
}

std::string pcOf(std::wstring_view wide) {
    std::string pc;
    pc.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        const auto unit = static_cast<uint32_t>(wide[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            ++i; // beyond the PC's characters whatever it is
            pc += '?';
            continue;
        }
        const int code = host::unicodeToCp437(unit);
        pc += code < 0 ? '?' : static_cast<char>(code);
    }
    return pc;
}

Text textOfWide(std::wstring_view wide) {
    const std::string pc = pcOf(wide);
    Text t;
    t.count = static_cast<int16_t>(std::min<size_t>(pc.size(), Text::capacity()));
    std::memcpy(t.bytes, pc.data(), static_cast<size_t>(t.count));
    return t;
}

} // namespace windows

// Texts of the logic and the host's byte strings, without conversion of the
// characters (that is LocaleText's work).
#pragma once

#include "common/text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace host {

// Bytes beyond the text's capacity are dropped.
inline Text textOfBytes(std::string_view bytes) {
    Text t;
    t.count = static_cast<int16_t>(std::min<std::size_t>(bytes.size(), Text::capacity()));
    std::memcpy(t.bytes, bytes.data(), static_cast<std::size_t>(t.count));
    return t;
}

inline std::string_view bytesOf(const Text& text) {
    return std::string_view(reinterpret_cast<const char*>(text.bytes),
                            static_cast<std::size_t>(text.length()));
}

} // namespace host

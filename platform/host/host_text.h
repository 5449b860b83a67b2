// Texts of the logic and the host's byte strings, without conversion of the
// characters (that is LocaleText's work).
#pragma once

#include "common/text.h"

#include <cstddef>
#include <string_view>

namespace host {

// Bytes beyond the text's capacity are dropped.
inline Text textOfBytes(std::string_view bytes) {
    Text t;
    for (char c : bytes)
        t.append(static_cast<uint8_t>(c));
    return t;
}

inline std::string_view bytesOf(const Text& text) {
    return std::string_view(reinterpret_cast<const char*>(text.bytes),
                            static_cast<std::size_t>(text.length()));
}

} // namespace host

// The two halves of a POSIX path around its last '/'.
#pragma once

#include <string>

namespace host {

// What follows the last '/': the whole path when it has none.
inline std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Up to and with the last '/'; "" when there is none.
inline std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace host

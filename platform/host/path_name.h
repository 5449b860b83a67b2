// POSIX paths: the two halves of one around its last '/', and the entries
// of a list of them.
#pragma once

#include <string>
#include <vector>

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

// The entries of a ':'-separated list such as $PATH, in order, the empty
// ones included: what an empty entry means is the caller's to say.
inline std::vector<std::string> pathListEntries(const std::string& list) {
    std::vector<std::string> entries;
    std::size_t from = 0;
    for (;;) {
        std::size_t colon = list.find(':', from);
        if (colon == std::string::npos) {
            entries.push_back(list.substr(from));
            return entries;
        }
        entries.push_back(list.substr(from, colon - from));
        from = colon + 1;
    }
}

} // namespace host

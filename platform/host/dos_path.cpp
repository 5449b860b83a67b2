/*
 * Turns a DOS path into a POSIX one by dropping a C: prefix and changing '\' to '/', every other
 * byte kept.
 */
#include "platform/host/dos_path.h"

namespace host {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool posixPathOf(std::string_view dosPath, std::string& posixPath) {
    posixPath.clear();
    if (dosPath.size() >= 2 && dosPath[1] == ':' && isLetter(dosPath[0])) {
        // Another drive fails with posixPath already emptied.
        if (dosPath[0] != 'C' && dosPath[0] != 'c')
            return false;
        dosPath.remove_prefix(2);
    }
    posixPath.reserve(dosPath.size());
    for (char c : dosPath)
        posixPath.push_back(c == '\\' ? '/' : c);
    return true;
}

} // namespace host

/*
 * Reads the working directory of the process and shows it as a DOS path on drive C: of at most 40
 * characters. When the system cannot name the directory, the last one read stands in, then an
 * absolute PWD; failing all, the result is empty. A path that is too long keeps as many of its
 * last directories as fit after "C:\...\".
 */
#include "platform/host/current_directory.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

constexpr std::size_t kLongest = 40;
constexpr const char* kShortened = "C:\\...\\";

} // namespace

std::string readWorkingDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(&buffer[0], buffer.size()) != nullptr)
            return std::string(buffer.c_str());
        if (errno != ERANGE)
            return std::string();
        // ERANGE means only that the buffer was too small; other errors end the search.
        buffer.resize(buffer.size() * 2);
    }
}

std::string workingDirectory() {
    // Outlives the call, since a directory can be removed while the program is in it and getcwd
    // then fails.
    static std::string lastKnown;
    std::string directory = readWorkingDirectory();
    if (!directory.empty()) {
        lastKnown = directory;
        return directory;
    }
    if (!lastKnown.empty())
        return lastKnown;
    const char* pwd = std::getenv("PWD");
    return pwd != nullptr && pwd[0] == '/' ? std::string(pwd) : std::string();
}

Text dosFormOfDirectory(const std::string& posixPath) {
    if (posixPath.empty() || posixPath[0] != '/')
        return Text{};
    std::string path = plainAscii(posixPath) ? posixPath : LocaleText().toPc(posixPath);
    // The prompt is console output, where these would end its row.
    for (char& c : path)
        if (c == '\n' || c == '\r')
            c = '?';
    // The usual path, short and without empty parts, as it stands.
    if (path.size() + 2 <= kLongest && path.find("//") == std::string::npos &&
        (path.size() == 1 || path.back() != '/')) {
        std::string full = "C:\\" + path.substr(1);
        std::replace(full.begin(), full.end(), '/', '\\');
        return textOfBytes(full);
    }
    std::vector<std::string> parts;
    std::size_t from = 1;
    while (from < path.size()) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            slash = path.size();
        // Skips empty parts, so "/a//b/" gives a and b.
        if (slash > from)
            parts.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    std::string full = "C:\\";
    for (std::size_t i = 0; i < parts.size(); ++i)
        full += (i == 0 ? "" : "\\") + parts[i];
    if (full.size() <= kLongest)
        return textOfBytes(full);

    std::string tail;
    // Grows the tail from the last directory backwards; the prefix takes 7 characters and leaves
    // 33.
    for (std::size_t i = parts.size(); i-- > 0;) {
        std::string wider = tail.empty() ? parts[i] : parts[i] + "\\" + tail;
        if (std::char_traits<char>::length(kShortened) + wider.size() > kLongest)
            break;
        tail = wider;
    }
    // Even the last name was too long, so its first 33 characters are shown.
    if (tail.empty())
        tail = parts.back().substr(0, kLongest - std::char_traits<char>::length(kShortened));
    return textOfBytes(kShortened + tail);
}

Text currentDirectory() {
    return dosFormOfDirectory(workingDirectory());
}

} // namespace host

/*
 * Finds the working directory and puts it in the form of a DOS prompt. currentDirectory takes the
 * POSIX path from workingDirectory, and dosFormOfDirectory turns it into PC characters and
 * backslashes before appendDirectoryForm finishes it. The last path read is kept between calls, so
 * a later read that fails can still name it.
 */
#include "platform/host/current_directory.h"
#include "common/directory_form.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace host {

std::string readWorkingDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(&buffer[0], buffer.size()) != nullptr)
            return std::string(buffer.c_str());
        if (errno != ERANGE)
            return std::string();
        // ERANGE means the path did not fit: 256, 512, then 1024 bytes are tried, and so on.
        buffer.resize(buffer.size() * 2);
    }
}

std::string workingDirectory() {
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
    // Empty parts are no folders.
    std::string folders;
    // Starts after the leading slash: "/usr//lib/" gives "usr\lib", and "/" alone gives no
    // folders.
    std::size_t from = 1;
    while (from < path.size()) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > from)
            folders += (folders.empty() ? "" : "\\") + path.substr(from, slash - from);
        from = slash + 1;
    }
    Text directory;
    appendDirectoryForm(directory, 'C', folders.c_str(), false);
    return directory;
}

Text currentDirectory() {
    return dosFormOfDirectory(workingDirectory());
}

} // namespace host

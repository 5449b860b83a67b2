#include "platform/host/host.h"
#include "platform/host/path_name.h"
#include "platform/host/whole_io.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

std::string resolved(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return std::string();
    std::string r(real);
    std::free(real);
    return r;
}

// argv[0] as the shell found it: a path as given, a bare name along PATH.
std::string locateProgram(const char* argv0) {
    if (argv0 == nullptr || *argv0 == '\0')
        return std::string();
    std::string name(argv0);
    if (name.find('/') != std::string::npos)
        return resolved(name);
    const char* searchPath = std::getenv("PATH");
    for (const std::string& dir : pathListEntries(searchPath != nullptr ? searchPath : "")) {
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return resolved(candidate);
    }
    return std::string();
}

} // namespace

bool loadExactFile(const char* path, uint8_t* buffer, uint16_t size) {
    // A FIFO or a terminal put in the file's place since it was looked at
    // must not hold the start up: the open does not wait, and only a
    // regular file is read.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == size;
    ok = ok && readFully(fd, buffer, size) == size;
    close(fd);
    return ok;
}

const char* executableDirectory(const char* argv0) {
    static std::string directory;
    // Grown as the link needs, not a PATH_MAX array: that would be one more
    // page of stack for every run to touch.
    std::string link(256, '\0');
    ssize_t n = 0;
    while ((n = readlink("/proc/self/exe", &link[0], link.size())) >= 0 &&
           static_cast<size_t>(n) == link.size() && link.size() < PATH_MAX)
        link.resize(link.size() * 2);
    if (n > 0 && static_cast<size_t>(n) < link.size()) {
        link.resize(static_cast<size_t>(n));
        directory = directoryOf(link);
    } else {
        directory = directoryOf(locateProgram(argv0));
    }
    return directory.c_str();
}

} // namespace host

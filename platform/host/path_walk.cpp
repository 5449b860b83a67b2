#include "platform/host/path_walk.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

constexpr int kLinkLimit = 40; // as the kernel's own walk

// The names of `path` pushed so that the first is taken first; empty names
// and "." are left out.
void pushNames(const std::string& path, std::vector<std::string>& pending) {
    std::size_t end = path.size();
    while (end > 0) {
        std::size_t slash = path.rfind('/', end - 1);
        std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
        std::string name = path.substr(begin, end - begin);
        if (!name.empty() && name != ".")
            pending.push_back(name);
        if (slash == std::string::npos)
            break;
        end = slash;
    }
}

int failWith(int directory, int error) {
    if (directory >= 0)
        close(directory);
    errno = error;
    return -1;
}

// A link's target; false with EINVAL when `name` is no link.
bool readLink(int directory, const std::string& name, std::string& target) {
    char buffer[PATH_MAX];
    ssize_t n = readlinkat(directory, name.c_str(), buffer, sizeof buffer);
    if (n < 0)
        return false;
    if (static_cast<std::size_t>(n) >= sizeof buffer) {
        errno = ENAMETOOLONG;
        return false;
    }
    target.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

int openRoot() {
    return open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

int openParentOf(const std::string& path, std::string& name) {
    if (path.empty())
        return failWith(-1, ENOENT);
    std::vector<std::string> pending;
    pushNames(path, pending);
    // "x/" must name a directory, so the file x is not it.
    if (path.back() == '/' && !pending.empty() && pending.back() != "..")
        pending.insert(pending.begin(), ".");
    int directory = path[0] == '/' ? openRoot() : open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return -1;
    int links = 0;
    while (!pending.empty()) {
        const std::string next = pending.back();
        pending.pop_back();
        const bool last = pending.empty();
        if (next == ".") // only the one a trailing '/' put there
            return failWith(directory, EISDIR);
        if (!last || next == "..") {
            int inner =
                openat(directory, next.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) {
                close(directory);
                directory = inner;
                if (last)
                    return failWith(directory, EISDIR);
                continue;
            }
            if (errno != ENOTDIR && errno != ELOOP)
                return failWith(directory, errno);
        }
        std::string target;
        if (readLink(directory, next, target)) {
            if (++links > kLinkLimit || target.empty())
                return failWith(directory, target.empty() ? ENOENT : ELOOP);
            pushNames(target, pending);
            if (target.back() == '/' && last)
                pending.insert(pending.begin(), ".");
            if (target[0] == '/') {
                close(directory);
                directory = openRoot();
                if (directory < 0)
                    return -1;
            }
            continue;
        }
        if (errno != EINVAL)
            return failWith(directory, errno);
        if (!last)
            return failWith(directory, ENOTDIR);
        // Opened again to be read, where it may be, so that a rename in it
        // can be made durable.
        int readable = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (readable >= 0) {
            close(directory);
            directory = readable;
        }
        name = next;
        return directory;
    }
    // Nothing but "/" or ".": a directory.
    return failWith(directory, EISDIR);
}

} // namespace host

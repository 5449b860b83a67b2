/*
 * Makes one open file's extended attributes match another's. copyExtendedAttributes lists the
 * names on both files, removes those only the target has, then reads each source value and sets it
 * on the target. Sizes are asked for before the data, so a list or value that grows in between is
 * read again.
 */
#include "platform/host/extended_attributes.h"

#include <cerrno>
#include <string>
#include <sys/xattr.h>
#include <vector>

namespace host {

namespace {

// Either error makes namesOf succeed with an empty list, so a file system without attributes is no
// failure.
bool unsupported(int error) {
    return error == ENOTSUP || error == ENOSYS;
}

// The names of `fd`'s attributes; false with errno on an error.
bool namesOf(int fd, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> list;
    for (;;) {
        ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0)
            return unsupported(errno);
        // The extra byte keeps the size above zero, since a size of 0 would only ask for the
        // length again.
        list.resize(static_cast<std::size_t>(size) + 1);
        size = flistxattr(fd, list.data(), list.size());
        if (size < 0 && errno == ERANGE)
            continue; // grown meanwhile
        if (size < 0)
            return unsupported(errno);
        for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
            // Names follow one another, each with its NUL: "user.a" at 0 puts the next name at 7.
            std::string name(list.data() + at);
            at += name.size() + 1;
            if (!name.empty())
                names.push_back(name);
        }
        return true;
    }
}

bool valueOf(int fd, const std::string& name, std::vector<char>& value) {
    for (;;) {
        ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        size = fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (size < 0 && errno == ERANGE)
            continue;
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        return true;
    }
}

} // namespace

bool copyExtendedAttributes(int from, int to, const char*& failed) {
    // Static because `failed` points into it after the return; the next failure overwrites it.
    static std::string failedName;
    std::vector<std::string> wanted, present;
    if (!namesOf(from, wanted) || !namesOf(to, present)) {
        failedName = "list";
        failed = failedName.c_str();
        return false;
    }
    auto fail = [&](const std::string& name) {
        failedName = name;
        failed = failedName.c_str();
        return false;
    };
    for (const std::string& name : present) {
        bool keep = false;
        for (const std::string& w : wanted)
            keep = keep || w == name;
        // ENODATA means the attribute is already gone, which is the result wanted.
        if (!keep && fremovexattr(to, name.c_str()) != 0 && errno != ENODATA)
            return fail(name);
    }
    std::vector<char> value;
    for (const std::string& name : wanted) {
        if (!valueOf(from, name, value)) {
            if (errno == ENODATA)
                continue; // removed since it was listed
            return fail(name);
        }
        if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return fail(name);
    }
    return true;
}

} // namespace host

#include "platform/dos.h"
#include "platform/host/host_text.h"
#include "platform/host/image_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// A reason errno has no word for, until the next failure sets errno.
std::string& ownReason() {
    static std::string reason;
    return reason;
}

} // namespace

Text lastFileError() {
    Text t;
    if (errno == 0 && !ownReason().empty())
        t.append(ownReason().c_str());
    else
        t.append(errno != 0 ? std::strerror(errno) : "unknown error");
    return t;
}

Text imageFileName() {
    std::string path;
    host::ImageSearch search = host::findImageIn("", path);
    if (search == host::ImageSearch::found)
        return host::textOfBytes(path);
    if (search == host::ImageSearch::none) {
        // Only ordinary files are images: a name that is something else is
        // told for what it is. Otherwise stat's errno says why (missing, or
        // out of reach).
        struct stat st;
        if (stat("vesk.com", &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                errno = EISDIR;
            } else {
                errno = 0;
                ownReason() = "not an ordinary file";
            }
        }
    } else {
        errno = 0;
        ownReason() = "more than one file of that name in other letter case";
    }
    return Text{};
}

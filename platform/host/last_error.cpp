#include "platform/dos.h"
#include "platform/host/dos_path.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/image_file.h"
#include "platform/host/locale_text.h"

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

namespace {

// Only ordinary files are images: a name that is something else is told
// for what it is. Otherwise stat's errno says why (missing, or out of reach).
void explainMissing(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
    } else {
        errno = 0;
        ownReason() = "not an ordinary file";
    }
}

// The file named on the command line, by the same path rules the opening
// follows (C: and backslashes as on vesk's command line).
bool namedImage(const char* argument, Text& name) {
    const host::LocaleText locale;
    const std::string pc = locale.toPc(argument);
    name = host::textOfBytes(pc);
    if (pc.size() > static_cast<std::size_t>(Text::capacity())) {
        // Shortened, so that the refusal's line keeps its reason.
        name = host::textOfBytes(pc.substr(0, 200) + "...");
        errno = ENAMETOOLONG;
        return false;
    }
    std::string path;
    if (!host::posixPathOf(pc, path) || path.empty()) {
        errno = ENOENT;
        return false;
    }
    path = locale.fromPc(path);
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return true;
    errno = ENOENT; // unless stat says otherwise
    explainMissing(path);
    return false;
}

} // namespace

bool imageFileName(Text& name) {
    if (const char* argument = host::onlyArgument())
        return namedImage(argument, name);
    std::string path;
    host::ImageSearch search = host::findImageIn("", path);
    if (search == host::ImageSearch::found) {
        name = host::textOfBytes(path);
        return true;
    }
    name = textOf("vesk.com");
    if (search == host::ImageSearch::none) {
        errno = ENOENT;
        explainMissing("vesk.com");
    } else {
        errno = 0;
        ownReason() = "more than one file of that name in other letter case";
    }
    return false;
}

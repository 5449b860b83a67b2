#include "platform/host/image_choice.h"

#include "platform/dos.h"
#include "platform/host/dos_path.h"
#include "platform/host/file_reason.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/image_file.h"
#include "platform/host/locale_text.h"
#include "platform/host/path_walk.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// Room enough in a 255-byte line for "Cannot write ", the name and any reason.
constexpr std::size_t kShownLength = 120;

void forget(ChosenImage& c) {
    if (c.directory >= 0)
        close(c.directory);
    c = ChosenImage{};
}

// The file `path` names, walked to once; only a regular file is an image.
bool choose(const std::string& path, const Text& shown) {
    ChosenImage& c = chosenImage();
    forget(c);
    std::string name;
    int directory = openParentOf(path, name);
    if (directory < 0)
        return false;
    struct stat st;
    if (fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        int error = errno;
        close(directory);
        errno = error;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        close(directory);
        if (S_ISDIR(st.st_mode))
            errno = EISDIR;
        else // a link here is one put in place since the walk read it as none
            failWithReason(S_ISLNK(st.st_mode) ? kReplaced : kNotRegular);
        return false;
    }
    c.chosen = true;
    c.shown = shown;
    c.directory = directory;
    c.name = name;
    c.device = st.st_dev;
    c.inode = st.st_ino;
    return true;
}

// The file named on the command line, by the same path rules as vesk's
// command line (C: and backslashes).
bool namedImage(const char* argument, Text& name) {
    if (*argument == '\0') {
        name = textOf("''");
        failWithReason("the argument is empty");
        return false;
    }
    const LocaleText locale;
    const std::string pc = locale.toPc(argument);
    name = shownName(pc);
    if (std::strlen(argument) >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::string path;
    if (!posixPathOf(pc, path) || path.empty()) {
        errno = ENOENT;
        return false;
    }
    return choose(locale.fromPc(path), name);
}

} // namespace

ChosenImage& chosenImage() {
    static ChosenImage image;
    return image;
}

Text shownName(const std::string& pc) {
    if (pc.size() <= kShownLength)
        return textOfBytes(pc);
    return textOfBytes("..." + pc.substr(pc.size() - (kShownLength - 3)));
}

} // namespace host

bool imageFileName(Text& name) {
    host::forget(host::chosenImage()); // no earlier choice is opened by its name
    if (const char* argument = host::onlyArgument())
        return host::namedImage(argument, name);
    std::string path;
    host::ImageSearch search = host::findImageIn("", path);
    if (search == host::ImageSearch::several) {
        name = textOf("vesk.com");
        host::failWithReason("more than one file of that name in other letter case");
        return false;
    }
    if (search == host::ImageSearch::none)
        path = "vesk.com"; // told for what it is: missing, a directory...
    name = host::textOfBytes(path);
    return host::choose(path, name);
}

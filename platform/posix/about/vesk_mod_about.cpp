/*
 * Holds vesk-mod's answers about itself, with a help text that is partly built when asked for: its
 * cp line names the shared image found on this system, so the user can copy the command as it
 * stands.
 */
#include "platform/posix/about/about.h"

#include "platform/host/host.h"
#include "platform/host/image_file.h"

#include <climits>
#include <cstdlib>

namespace posix {

namespace {

// The image vesk reads when the user has none of their own: the system's
// ($XDG_CONFIG_DIRS), beside the program (a build tree), else the installed
// one, as a plain path.
std::string sharedImage(const char* argv0) {
    // The first place that has an image and can be resolved wins. Its real path replaces the place
    // at the front of the found path: with place "a/", path "a/vesk.com" and real "/x/a",
    // substr(2) leaves "vesk.com" and the result is "/x/a/vesk.com".
    for (const std::string& place : host::sharedImagePlaces(host::executableDirectory(argv0))) {
        std::string path;
        char real[PATH_MAX];
        if (host::findImageIn(place, path) == host::ImageSearch::found &&
            realpath(place.c_str(), real) != nullptr)
            return std::string(real) + "/" + path.substr(place.size());
    }
    // Reached when no place gave an image; the file is not looked for here. The macro must be a
    // string literal, as it is joined with the name at compile time.
    return VESK_DATA_DIRECTORY "/vesk.com";
}

} // namespace

const char* programName() {
    return "vesk-mod";
}

int mostArguments() {
    return 1;
}

bool listsCurrentDirectory() {
    return false;
}

std::string usageText(const char* argv0) {
    // The std::string from sharedImage must stay between the two blocks of literals, since two
    // literals cannot be added with +.
    return "Usage: vesk-mod [IMAGE]\n"
           "       vesk-mod --help | --version\n"
           "\n"
           "vesk-mod changes the ten file types and colours of vesk's rule image:\n"
           "IMAGE when it is given, else vesk.com in the current directory. It shows\n"
           "the rules and asks for the number of the one to change; 999 writes the\n"
           "image back and quits. A rule is four characters found anywhere in a\n"
           "file's 12-character entry.\n"
           "\n"
           "To change your own colours:\n"
           "  mkdir -p ~/.config/vesk\n"
           "  cp " +
           sharedImage(argv0) +
           " ~/.config/vesk/\n"
           "  cd ~/.config/vesk && vesk-mod\n"
           "\n"
           "When the image is missing, cannot be opened for writing or is not 9030\n"
           "bytes long, vesk-mod says \"Not the correct version.\", names the file and\n"
           "the reason on standard error and exits with status 1, as it does when the\n"
           "rules cannot be written back. More than one argument is a usage error:\n"
           "exit status 2, nothing touched.\n"
           "\n"
           "See vesk-mod(1). Report problems on the project's issue tracker.\n";
}

} // namespace posix

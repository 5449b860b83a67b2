#include "platform/posix/about/about.h"

#include "platform/host/host.h"
#include "platform/host/image_file.h"

#include <climits>
#include <cstdlib>

namespace posix {

namespace {

// The image vesk reads when the user has none of their own: beside the
// program (a build tree), else the installed one, as a plain path.
std::string sharedImage(const char* argv0) {
    const std::string directory = host::executableDirectory(argv0);
    std::string places[] = {directory, directory + "../share/vesk/"};
    for (const std::string& place : places) {
        std::string path;
        char real[PATH_MAX];
        if (host::findImageIn(place, path) == host::ImageSearch::found &&
            realpath(place.c_str(), real) != nullptr)
            return std::string(real) + "/" + path.substr(place.size());
    }
    return "/usr/share/vesk/vesk.com";
}

} // namespace

const char* programName() {
    return "vesk-mod";
}

std::string usageText(const char* argv0) {
    return "Usage: vesk-mod\n"
           "       vesk-mod --help | --version\n"
           "\n"
           "vesk-mod changes the ten file types and colours of vesk's rule image\n"
           "vesk.com in the current directory. It shows the rules and asks for the\n"
           "number of the one to change; 999 writes the image back and quits.\n"
           "A rule is four characters found anywhere in a file's 12-character entry.\n"
           "\n"
           "To change your own colours:\n"
           "  mkdir -p ~/.config/vesk\n"
           "  cp " +
           sharedImage(argv0) +
           " ~/.config/vesk/\n"
           "  cd ~/.config/vesk && vesk-mod\n"
           "\n"
           "When vesk.com is missing, cannot be opened for writing or is not 9030 bytes\n"
           "long, vesk-mod says \"Not the correct version.\", names the file and the\n"
           "reason on standard error and exits with status 1, as it does when the rules\n"
           "cannot be written back.\n"
           "\n"
           "See vesk-mod(1). Report problems on the project's issue tracker.\n";
}

} // namespace posix

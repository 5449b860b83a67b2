#include "platform/posix/about/about.h"

namespace posix {

const char* programName() {
    return "vesk-mod";
}

const char* usageText() {
    return "Usage: vesk-mod\n"
           "       vesk-mod --help | --version\n"
           "\n"
           "vesk-mod changes the ten file types and colours of vesk's rule image\n"
           "vesk.com in the current directory. It shows the rules and asks for the\n"
           "number of the one to change; 999 writes the image back and quits.\n"
           "A rule is four characters found anywhere in a file's 12-character entry.\n"
           "\n"
           "To change your own colours:\n"
           "  mkdir -p ~/.config/vesk && cp /usr/share/vesk/vesk.com ~/.config/vesk/\n"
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

/*
 * Holds the answers vesk gives about itself: its name, how many arguments it takes, whether it
 * lists the current directory first, and its help text. All of them are constants, so the calls
 * need no order and share no state. Another program links its own definitions of the same four
 * functions, so only one such set can be in a program.
 */
#include "platform/posix/about/about.h"

namespace posix {

const char* programName() {
    return "vesk";
}

int mostArguments() {
    // No limit is set here, although the usage text names at most 20 specifications; that number
    // stands only in the text.
    return -1;
}

bool listsCurrentDirectory() {
    return true;
}

// The parameter stays unnamed because no path in this text depends on where the program was
// started.
std::string usageText(const char*) {
    // The adjacent literals join into one, so each piece needs its own \n. The limits in it (20,
    // 255, 1200, column 80) are plain text: whoever changes one in the program must change it here
    // too.
    return "Usage: vesk [SPEC...]\n"
           "       vesk --help | --version\n"
           "\n"
           "vesk lists the files of the current directory, or those the file\n"
           "specifications SPEC name (at most 20, in at most 255 characters; quote\n"
           "wildcards, '*.c' '../doc/*.*', so that the shell leaves them to vesk), in\n"
           "six sorted columns, each file in the colour of its type, below them your\n"
           "prompt and a command line. A line you enter runs through your shell; then\n"
           "the listing is read again.\n"
           "\n"
           "A listing shows at most 1200 files (of more, the first 1200 in its order);\n"
           "the command line ends at column 80.\n"
           "\n"
           "Keys:\n"
           "  blank to z                    typed into the line ({ | } ~ are not)\n"
           "  Ins                           switch between insert and overwrite\n"
           "  Left Right Backspace Del Esc  move, delete, clear the line\n"
           "  Up Down PgUp PgDn Home End    scroll the listing\n"
           "  Alt-U Alt-J (Ctrl-P Ctrl-N)   recall older and newer lines\n"
           "  Enter                         run the line; on an empty line, leave\n"
           "\n"
           "Lines vesk handles itself:\n"
           "  >NNN TEXT     colour NNN (1-255, &HE hexadecimal) for the listed files\n"
           "                whose entry holds TEXT in any letter case, until the\n"
           "                next command\n"
           "  vesk SPEC...  list other file specifications\n"
           "  shell         start your shell interactively\n"
           "  (empty line)  leave\n"
           "\n"
           "Other lines run as $COMSPEC -c LINE, else $SHELL, else /bin/sh; the\n"
           "directory a command ends in becomes vesk's.\n"
           "\n"
           "The file types and colours come from the rule image vesk.com: the first of\n"
           "$XDG_CONFIG_HOME/vesk/vesk.com (~/.config/vesk/), vesk/ in each of\n"
           "$XDG_CONFIG_DIRS (/etc/xdg/vesk/), beside the vesk program, ../share/vesk/\n"
           "from there; vesk-mod changes them.\n"
           "\n"
           "On the way out vesk leaves its name, version and licence on the screen.\n"
           "\n"
           "See vesk(1). Report problems on the project's issue tracker.\n";
}

} // namespace posix

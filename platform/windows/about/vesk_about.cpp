/*
 * Supplies vesk's answers to the three questions about.h declares: its name, its argument limit
 * and its help text. The functions keep no state and can be called in any order. vesk-mod defines
 * the same three under the same names, so a program can link only one set; both together would be
 * duplicate definitions.
 */
#include "platform/windows/about/about.h"

namespace windows {

const char* programName() {
    return "vesk";
}

// No count is too high here, because each argument may be another SPEC. The limit of 20 in the
// help text is not expressed by this value.
int mostArguments() {
    return -1;
}

// The adjacent literals join into one string before it is returned, so each line needs its own \n.
// The first empty line ends the synopsis, which a usage error shows alone; keep it directly after
// the two usage lines. The limits quoted, such as 1200 files, are plain text and must be changed
// by hand when the program's change.
std::wstring usageText() {
    return L"Usage: vesk [SPEC...]\n"
           L"       vesk --help | /? | --version\n"
           L"\n"
           L"vesk lists the files of the current folder, or those the file\n"
           L"specifications SPEC name (at most 20, in at most 255 characters:\n"
           L"*.c ..\\doc\\*.*), in six sorted columns, each file in the colour of its\n"
           L"type, below them your prompt and a command line. A line you enter runs\n"
           L"through %COMSPEC%; then the listing is read again.\n"
           L"\n"
           L"A listing shows at most 1200 files (of more, the first 1200 in its order);\n"
           L"the command line ends at column 80.\n"
           L"\n"
           L"Keys:\n"
           L"  blank to z                    typed into the line ({ | } ~ are not)\n"
           L"  Ins                           switch between insert and overwrite\n"
           L"  Left Right Backspace Del Esc  move, delete, clear the line\n"
           L"  Up Down PgUp PgDn Home End    scroll the listing\n"
           L"  Alt-U Alt-J                   recall older and newer lines\n"
           L"  Enter                         run the line; on an empty line, leave\n"
           L"\n"
           L"Lines vesk handles itself:\n"
           L"  >NNN TEXT     colour NNN (1-255, &HE hexadecimal) for the listed files\n"
           L"                whose entry holds TEXT in any letter case, until the\n"
           L"                next command\n"
           L"  vesk SPEC...  list other file specifications\n"
           L"  shell         start cmd.exe interactively\n"
           L"  (empty line)  leave\n"
           L"\n"
           L"The folder and drive a command ends in become vesk's. Ctrl-C and\n"
           L"Ctrl-Break stop a command, never vesk.\n"
           L"\n"
           L"The file types and colours come from the rule image vesk.com: the first of\n"
           L"%APPDATA%\\vesk\\vesk.com, %ProgramData%\\vesk\\vesk.com and default\\vesk.com\n"
           L"in vesk.exe's folder; vesk-mod changes them.\n"
           L"\n"
           L"On the way out vesk leaves its name, version and licence on the screen.\n"
           L"\n"
           L"See README.txt. Report problems on the project's issue tracker.\n";
}

} // namespace windows

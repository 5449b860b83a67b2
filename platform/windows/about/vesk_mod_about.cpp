/*
 * Gives vesk-mod's name, argument limit and help text, the last built on each call because it
 * contains the folder the program runs from.
 */
#include "platform/windows/about/about.h"
#include "platform/windows/own_image.h"

namespace windows {

const char* programName() {
    return "vesk-mod";
}

// The one argument is the optional IMAGE; with two, the help text promises a usage error and exit
// status 2.
int mostArguments() {
    return 1;
}

std::wstring usageText() {
    return L"Usage: vesk-mod [IMAGE]\n"
           L"       vesk-mod --help | /? | --version\n"
           L"\n"
           L"vesk-mod changes the ten file types and colours of vesk's rule image:\n"
           L"IMAGE when it is given, else vesk.com in the current folder. It shows\n"
           L"the rules and asks for the number of the one to change; 999 writes the\n"
           L"image back and quits. A rule is four characters found anywhere in a\n"
           L"file's 12-character entry.\n"
           L"\n"
           L"To change your own colours:\n"
           L"  mkdir \"%APPDATA%\\vesk\"\n"
           L"  copy \"" +
           programFolder() +
           L"default\\vesk.com\" \"%APPDATA%\\vesk\\\"\n"
           L"  vesk-mod \"%APPDATA%\\vesk\\vesk.com\"\n"
           L"\n"
           L"When the image is missing, held open by another program, cannot be\n"
           L"opened for writing or is not 9030 bytes long, vesk-mod says \"Not the\n"
           L"correct version.\", names the file and the reason and exits with status\n"
           L"1, as it does when the rules cannot be written back. More than one\n"
           L"argument is a usage error: exit status 2, nothing touched.\n"
           L"\n"
           L"See README.txt. Report problems on the project's issue tracker.\n";
}

} // namespace windows

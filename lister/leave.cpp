/*
 * Prints an empty text first, so the banner starts below the prompt's row, then ends the program.
 */
#include "lister/leave.h"

#include "platform/dos.h"
#include "platform/screen.h"

void exitWithBanner() {
    Text none;
    printLine(none);
    printLine(textOf("     vesk " VESK_VERSION "  -  directory prompt"));
    printLine(
        textOf("     MIT licence, free to copy. Report problems on the project's issue tracker."));
    endProgram(0);
}

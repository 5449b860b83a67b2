#include "modifier/give_up.h"

#include "platform/dos.h"
#include "platform/screen.h"

Text namedReason(const char* before, const Text& name, const Text& reason) {
    Text line = textOf(before);
    line.append(name);
    line.append(": ");
    line.append(reason);
    return line;
}

void giveUp(const Text& shown, const Text& reported) {
    printLine(shown);
    if (!reported.empty())
        printError(reported);
    closeAll();
    endProgram(1);
}

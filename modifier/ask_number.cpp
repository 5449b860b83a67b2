#include "modifier/ask_number.h"

#include "common/parse_integer.h"
#include "platform/dos.h"
#include "platform/screen.h"

Text firstItem(const Text& line) {
    int16_t i = 1;
    while (line.at(i) == ' ')
        ++i;
    Text item;
    if (line.at(i) == '"') {
        for (++i; i <= line.length() && line.at(i) != '"'; ++i)
            item.append(line.at(i));
        return item;
    }
    for (; i <= line.length() && line.at(i) != ' ' && line.at(i) != ','; ++i)
        item.append(line.at(i));
    return item;
}

int16_t askNumber(const char* prompt) {
    printText(textOf(prompt));
    printText(textOf("?"));
    Text line = readLine();
    // Enter echoes a carriage return, so a line that leaves the cursor off
    // column 1 was cut short by the end of the input. One whose echo ended
    // at column 80 comes back empty, gives 0, and the next prompt ends.
    bool inputEnded = readCursor().column != 1;
    printLine(Text());
    if (inputEnded)
        endProgram(0);
    return parseInteger(firstItem(line));
}

#include "lister/command_line.h"

#include "platform/dos.h"
#include "platform/screen.h"

namespace {

void reprintLine(const CommandLine& line, const CapturedPrompt& prompt, const ListingView& view) {
    placeCursor(view.commandRow, static_cast<int16_t>(promptLength(prompt) + 1));
    printText(line.text);
}

// The PC's 25 rows: on a taller screen the line stops sooner than it must.
constexpr int16_t kScreenRows = 25;

// The longest the line may grow: what a command can hold, and short of the
// screen's last cell, whose printing would scroll the whole screen up.
int16_t longestLine(const CapturedPrompt& prompt, const ListingView& view) {
    int16_t cells = static_cast<int16_t>((kScreenRows - view.commandRow + 1) * kScreenColumns - 1 -
                                         promptLength(prompt));
    int16_t longest = longestCommand();
    return cells < longest ? cells : longest;
}

} // namespace

void typeCharacter(CommandLine& line, const CapturedPrompt& prompt, const ListingView& view,
                   uint8_t character) {
    int16_t position = linePosition(line, prompt);
    bool grows = line.insertMode || position > line.text.length();
    if (grows && line.text.length() >= longestLine(prompt, view))
        return;

    if (position <= line.text.length()) {
        if (!line.insertMode)
            line.text.set(position, character);
        else if (line.cursorColumn < kScreenColumns)
            line.text.insert(position, character);
        reprintLine(line, prompt, view);
    } else {
        // The cursor already stands just past the end.
        line.text.append(character);
        Text one;
        one.append(character);
        printText(one);
    }
    if (line.cursorColumn < kScreenColumns)
        ++line.cursorColumn;
}

void deleteAtCursor(CommandLine& line, const CapturedPrompt& prompt, const ListingView& view) {
    int16_t position = linePosition(line, prompt);
    if (position > line.text.length())
        return;
    line.text.erase(position);
    reprintLine(line, prompt, view);
    printText(textOf(" ")); // wipes the character that used to be last
}

void clearLine(CommandLine& line, const CapturedPrompt& prompt, const ListingView& view) {
    int16_t start = static_cast<int16_t>(promptLength(prompt) + 1);
    placeCursor(view.commandRow, start);
    printText(blanksOf(line.text.length()));
    line.text.clear();
    line.cursorColumn = start;
}

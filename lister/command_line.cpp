#include "lister/command_line.h"

#include "platform/screen.h"

namespace {

void reprintLine(const CommandLine& line, const CapturedPrompt& prompt, const ListingView& view) {
    placeCursor(view.commandRow, static_cast<int16_t>(promptLength(prompt) + 1));
    printText(line.text);
}

} // namespace

void typeCharacter(CommandLine& line, const CapturedPrompt& prompt, const ListingView& view,
                   uint8_t character) {
    int16_t position = linePosition(line, prompt);
    bool grows = line.insertMode || position > line.text.length();
    if (grows && line.text.length() == Text::capacity())
        return; // the line is as long as a text can be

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

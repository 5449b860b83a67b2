/*
 * Keeps up to twenty entered lines in slots 1 to count and brings them back onto the command row.
 * Recording and recall share position: recall steps it, and recording compares the entered line
 * with the slot it names, so what is entered decides where the next recall starts.
 */
#include "lister/history.h"

#include "platform/screen.h"

void recordLine(CommandHistory& history, const Text& line) {
    Text entered = line;
    entered.trimTrailingBlanks();
    Text held = history.entries[history.position];
    held.trimTrailingBlanks();
    // A line that differs from the slot, trailing blanks aside, moves position to the newest; the
    // newest line entered again still gets a second slot.
    if (!sameText(entered, held))
        history.position = history.count;
    if (history.position != history.count)
        return; // an older recalled line entered unchanged: the recall goes on from it

    if (history.count < kHistoryLines) {
        ++history.count;
        history.position = history.count;
    } else {
        for (int16_t i = 1; i < kHistoryLines; ++i)
            history.entries[i] = history.entries[i + 1];
    }
    history.entries[history.position] = line;
}

void recallLine(CommandHistory& history, RecallDirection direction, CommandLine& line,
                const CapturedPrompt& prompt, const ListingView& view) {
    // The first recall after another key does not step, so the line just entered comes back first.
    if (!history.recallActive) {
        history.recallActive = true;
    } else if (direction == recallBack) {
        history.position =
            history.position > 1 ? static_cast<int16_t>(history.position - 1) : history.count;
    } else {
        history.position =
            history.position < history.count ? static_cast<int16_t>(history.position + 1) : 1;
    }
    line.text = history.entries[history.position];

    int16_t p = promptLength(prompt);
    placeCursor(view.commandRow, static_cast<int16_t>(p + 1));
    printText(line.text);
    // Wipes what is left of a longer earlier line, up to column 78 only:
    // whatever stands in columns 79 and 80 stays.
    constexpr int16_t kLastColumnWiped = 78;
    // From column 20, 59 blanks reach column 78.
    printText(blanksOf(static_cast<int16_t>(kLastColumnWiped + 1 - readCursor().column)));
    line.cursorColumn = static_cast<int16_t>(p + line.text.length() + 1);
}

void cancelRecall(CommandHistory& history) {
    history.recallActive = false;
}

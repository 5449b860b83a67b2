#include "lister/prompt.h"

#include "platform/dos.h"
#include "platform/screen.h"

namespace {

constexpr uint8_t kPromptEnd = '>';

// The drive letter just before the first ":\", when it is a capital.
int16_t drivePositionIn(const Text& text) {
    Text colonBackslash = textOf(":\\");
    int16_t p = text.find(colonBackslash);
    if (p <= 1)
        return 0;
    uint8_t letter = text.at(static_cast<int16_t>(p - 1));
    return (letter >= 'A' && letter <= 'Z') ? static_cast<int16_t>(p - 1) : 0;
}

// Reads the row up to its first ">"; false when the row holds none.
bool readPromptRow(int16_t row, Text& text) {
    text.clear();
    for (int16_t column = 1; column <= kScreenColumns; ++column) {
        uint8_t c = readCell(row, column, kCellCharacter);
        text.append(c);
        if (c == kPromptEnd)
            return true;
    }
    return false;
}

} // namespace

void capturePrompt(CapturedPrompt& prompt) {
    int16_t promptRow = static_cast<int16_t>(readCursor().row - 1);
    bool found = false;
    if (promptRow >= 1) {
        prompt.screenAttribute = readCell(promptRow, 1, kCellAttribute);
        found = readPromptRow(promptRow, prompt.promptText);
    }
    if (!found) {
        // Nothing to read back.
        useDefaultPrompt(prompt);
        prompt.screenAttribute = kLightGrey;
        return;
    }
    prompt.promptText.append(' ');
    prompt.drivePosition = drivePositionIn(prompt.promptText);
}

void rebuildPrompt(CapturedPrompt& prompt) {
    Text directory = currentDirectory();
    // A directory that cannot be read (removed under vesk) is no reason to
    // stop naming the last one known.
    if (prompt.drivePosition <= 0 || directory.empty())
        return;
    Text text = leftOf(prompt.promptText, static_cast<int16_t>(prompt.drivePosition - 1));
    text.append(directory);
    text.append("> ");
    prompt.promptText = text;
}

void useDefaultPrompt(CapturedPrompt& prompt) {
    prompt.promptText = currentDirectory();
    prompt.promptText.append(kPromptEnd);
    prompt.promptText.append(' ');
    prompt.drivePosition = drivePositionIn(prompt.promptText);
}

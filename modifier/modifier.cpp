#include "modifier/modifier.h"

#include "modifier/ask_number.h"
#include "modifier/edit_field.h"
#include "modifier/give_up.h"
#include "modifier/modifier_state.h"
#include "modifier/save.h"
#include "platform/dos.h"
#include "platform/screen.h"

namespace {

constexpr int16_t kQuit = 999;

// The screen: the help lines from row 1, rule k on row kFirstRuleRow + k - 1
// (its number, then its text from kRuleTextColumn), the question below.
constexpr int16_t kHelpLineCount = 5;
constexpr int16_t kFirstRuleRow = 7;
constexpr int16_t kRuleTextColumn = 7;
constexpr int16_t kQuestionRow = kFirstRuleRow + kRuleCount + 1;

const char* const kHelpLines[] = {
    "Current file types and colors are shown below.",
    "To change one, enter the number on the left margin and follow the prompts.",
    "Normally, you will want to use file extensions to identify file types,",
    "  but you can use any 4 characters, such as READ to get all README type files.",
    "For file extensions, be sure to put the `.' first. (Example: .BAT)",
};

// The message stays the one the program always gave; the line on standard
// error says which file and why, for a user who may simply lack the right
// to write an installed image.
[[noreturn]] void refuseFile(const Text& name, const Text& reason) {
    giveUp(textOf("Not the correct version."), namedReason("vesk-mod: ", name, reason));
}

void startModifier(ModifierState& state) {
    if (!imageFileName(state.fileName))
        refuseFile(state.fileName, lastFileError());
    state.file = openReadWrite(state.fileName);
    if (state.file == 0)
        refuseFile(state.fileName, lastFileError());
    uint32_t length = fileLength(state.file);
    if (length != static_cast<uint32_t>(kImageSize))
        refuseFile(state.fileName, wrongLength(length));
    // A short read would write a damaged image back.
    if (readBytes(state.file, state.fileImage, kImageSize) != kImageSize)
        refuseFile(state.fileName, lastFileError());
    readRules(state.fileImage, state.fileTypes);
}

Text ruleLine(const FileTypeRule& rule) {
    Text line;
    line.append(rule.typeText);
    line.append("     Color number: ");
    appendDecimal(line, rule.colour);
    return line;
}

void showRules(const FileTypeTable& table) {
    clearScreen();
    for (int16_t row = 1; row <= kHelpLineCount; ++row)
        writeAt(textOf(kHelpLines[row - 1]), row, 1, kLightGrey);
    placeCursor(kFirstRuleRow, 1);
    for (int16_t k = 1; k <= kRuleCount; ++k) {
        printNumber(k);
        printLine(textOf(" - "));
        const FileTypeRule& rule = table.rules[k - 1];
        writeAt(ruleLine(rule), static_cast<int16_t>(kFirstRuleRow + k - 1), kRuleTextColumn,
                rule.colour);
    }
}

void changeRule(FileTypeRule& rule) {
    // The field keeps its length: the edit overtypes.
    Text copy = textCopy<Text::capacity()>(rule.typeText);
    printText(textOf("File type: "));
    editField(copy, kLightGrey);
    rule.typeText = textCopy<kTypeTextLength>(copy);
    printLine(Text());
    int16_t colour = askNumber("Color number");
    // 1 and 255 are refused along with everything outside.
    if (colour > 1 && colour < 255)
        rule.colour = colour;
}

} // namespace

void runModifier() {
    ModifierState state;
    startModifier(state);
    for (;;) {
        showRules(state.fileTypes);
        placeCursor(kQuestionRow, 1);
        int16_t n = askNumber("Number to change (999 to quit)");
        if (n == kQuit)
            saveAndQuit(state);
        if (n >= 1 && n <= kRuleCount)
            changeRule(state.fileTypes.rules[n - 1]);
    }
}

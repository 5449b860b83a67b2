#include "modifier/modifier.h"

#include "modifier/ask_number.h"
#include "modifier/edit_field.h"
#include "modifier/modifier_state.h"
#include "modifier/save.h"
#include "platform/dos.h"
#include "platform/screen.h"

namespace {

constexpr int16_t kQuit = 999;

const char* const kHelpLines[] = {
    "Current file types and colors are shown below.",
    "To change one, enter the number on the left margin and follow the prompts.",
    "Normally, you will want to use file extensions to identify file types,",
    "  but you can use any 4 characters, such as READ to get all README type files.",
    "For file extensions, be sure to put the `.' first. (Example: .BAT)",
};

[[noreturn]] void refuseFile() {
    printLine(textOf("Not the correct version."));
    closeAll();
    endProgram(0);
}

// "vesk.com" itself; where names are case-sensitive, else the one file whose
// name is that in other letter case. Gives the handle, 0 when none opens.
int16_t openImage(Text& name) {
    name = textOf("vesk.com");
    int16_t file = openReadWrite(name);
    if (file != 0)
        return file;
    name = findFirst(textOf("vesk.com"));
    if (name.empty() || !findNext().empty())
        return 0;
    return openReadWrite(name);
}

void startModifier(ModifierState& state) {
    state.file = openImage(state.fileName);
    if (state.file == 0 || fileLength(state.file) != static_cast<uint32_t>(kImageSize))
        refuseFile();
    // A short read would write a damaged image back.
    if (readBytes(state.file, state.fileImage, kImageSize) != kImageSize)
        refuseFile();
    readRules(state.fileImage, state.fileTypes);
}

Text ruleLine(const FileTypeRule& rule) {
    Text line;
    for (int16_t c = 0; c < kTypeTextLength; ++c)
        line.append(rule.typeText[c]);
    line.append("     Color number: ");
    appendDecimal(line, rule.colour);
    return line;
}

void showRules(const FileTypeTable& table) {
    clearScreen();
    for (int16_t row = 1; row <= 5; ++row)
        writeAt(textOf(kHelpLines[row - 1]), row, 1, 7);
    placeCursor(7, 1);
    for (int16_t k = 1; k <= kRuleCount; ++k) {
        printNumber(k);
        printLine(textOf(" - "));
        const FileTypeRule& rule = table.rules[k - 1];
        writeAt(ruleLine(rule), static_cast<int16_t>(6 + k), 7, rule.colour);
    }
}

void changeRule(FileTypeRule& rule) {
    Text copy;
    for (int16_t c = 0; c < kTypeTextLength; ++c)
        copy.append(rule.typeText[c]);
    printText(textOf("File type: "));
    editField(copy, 7);
    for (int16_t c = 0; c < kTypeTextLength; ++c)
        rule.typeText[c] = copy.at(static_cast<int16_t>(c + 1));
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
        placeCursor(18, 1);
        int16_t n = askNumber("Number to change (999 to quit)");
        if (n == kQuit)
            saveAndQuit(state);
        if (n >= 1 && n <= kRuleCount)
            changeRule(state.fileTypes.rules[n - 1]);
    }
}

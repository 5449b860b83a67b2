#include "lister/dispatch.h"

#include "common/parse_integer.h"
#include "lister/leave.h"
#include "lister/listing_view.h"
#include "lister/prompt.h"
#include "platform/dos.h"
#include "platform/screen.h"

namespace {

// ">" + up to three characters of value + one skipped character + the pattern.
void recolour(RunState& state, const Text& line) {
    int16_t value = parseInteger(midOf(line, 2, 3));
    if (value < 1 || value > 255)
        return; // refused: the line stays as typed
    Text pattern = midOf(line, 6);
    pattern.upperCase();
    EntryTable& table = state.entryTable;
    for (int16_t k = 0; k < table.entryCount; ++k)
        if (table.entries[k].displayText.findIgnoringCase(pattern) != 0)
            table.entries[k].colour = value;
    state.line.text.clear();
    drawListingPage(state.view, table, state.prompt, state.line);
}

// The keywords take either letter case, as DOS's commands do: the line's
// first characters, upper-cased, are `word`.
bool beginsWithKeyword(const Text& line, const char* word, int16_t length) {
    if (line.length() < length)
        return false;
    Text keyword = leftOf(line, length);
    keyword.upperCase();
    return sameText(keyword, word);
}

bool isRelist(const Text& line) {
    return beginsWithKeyword(line, "VESK", 4);
}

bool isShell(const Text& line) {
    return line.length() == 5 && beginsWithKeyword(line, "SHELL", 5);
}

// The keyword's fifth character is dropped whatever it is.
Text specsAfterKeyword(const Text& line) {
    if (line.length() == 4)
        return textOf("*.*");
    Text rest = midOf(line, 6);
    int16_t first = 1;
    while (first <= rest.length() && (rest.at(first) == ' ' || rest.at(first) == 0))
        ++first;
    return midOf(rest, first);
}

bool changesDirectory(const Text& line) {
    // Setting bit 5 turns only C and D into c and d.
    bool cd = (line.at(1) | 0x20) == 'c' && (line.at(2) | 0x20) == 'd';
    bool drive = line.length() == 2 && line.at(2) == ':';
    return cd || drive;
}

// `before` is the directory the command started in. The prompt follows any
// command that left another directory (pushd, a cd inside a longer line or
// in "shell"); only a directory line that worked skips the pause.
void afterCommand(CapturedPrompt& prompt, const Text& line, const Text& before, uint8_t status) {
    bool hasDrive = prompt.drivePosition > 0;
    bool directoryLine = changesDirectory(line);
    Text after = currentDirectory();
    bool moved = !after.empty() && !sameText(after, before);
    if (hasDrive && (moved || directoryLine))
        rebuildPrompt(prompt);
    else if (moved)
        useDefaultPrompt(prompt); // its own text would name the old directory
    if (hasDrive && directoryLine && status == 0)
        return;
    pauseForKey();
}

} // namespace

void pauseForKey() {
    printText(textOf("Press Enter to continue."));
    if (awaitKey().kind == keyInputEnded) // any key will do
        exitWithBanner();
}

DispatchOutcome dispatchLine(RunState& state, const Text& line) {
    if (line.at(1) == '>') {
        recolour(state, line);
        return keepEditing;
    }
    if (line.empty())
        exitWithBanner();

    // Closes the command row: what follows starts in column 1 of the next.
    printLine(Text{});
    if (isRelist(line)) {
        state.specText = specsAfterKeyword(line);
        return relistNewSpecs;
    }
    Text before = currentDirectory();
    uint8_t status = runCommand(isShell(line) ? Text{} : line);
    afterCommand(state.prompt, line, before, status);
    return relistSameSpecs;
}

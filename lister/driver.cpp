#include "lister/driver.h"

#include "lister/dispatch.h"
#include "lister/file_types.h"
#include "lister/key_loop.h"
#include "lister/listing_view.h"
#include "lister/prompt.h"
#include "lister/scan.h"
#include "lister/sort.h"
#include "platform/dos.h"
#include "platform/screen.h"

namespace {

// Forgets the listing just shown and its line.
void clearListing(RunState& state) {
    for (int16_t k = 0; k < state.entryTable.entryCount; ++k)
        state.entryTable.entries[k].displayText.clear();
    state.line.text.clear();
}

// The first page clears the screen, so the user learns of specs that were
// not listed before it, through the pause that follows a command. When none
// of theirs was kept, the "*.*" of an empty spec text is not one of them.
void tellSpecsLeftOut(const Text& specText, const SpecList& specs, int16_t alsoLeftOut) {
    uint32_t leftOut = static_cast<uint32_t>(specs.leftOut) + static_cast<uint32_t>(alsoLeftOut);
    if (leftOut == 0)
        return;
    uint32_t listed = specText.empty() ? 0 : static_cast<uint32_t>(specs.count);
    Text message = textOf("Only ");
    appendUnsigned(message, listed);
    message.append(" of the ");
    appendUnsigned(message, listed + leftOut);
    message.append(" file specifications are listed.");
    printLine(message);
    pauseForKey();
}

} // namespace

void runProgram(RunState& state) {
    showCursor();
    state.line.insertMode = true;
    state.specText = commandTail();
    state.marks = textOf(".;:-=_+");
    loadFileTypes(state.fileTypes);
    // Nothing has been written yet: the row above the cursor still shows the
    // prompt at which vesk was started.
    capturePrompt(state.prompt);
    // Only the tail at start can have lost arguments of its own.
    int16_t argumentsDropped = argumentsLeftOut();

    for (;;) {
        splitSpecs(state.specText, state.specList);
        tellSpecsLeftOut(state.specText, state.specList, argumentsDropped);
        argumentsDropped = 0;
        DispatchOutcome outcome;
        do {
            scanEntries(state.specList, state.fileTypes, state.marks, state.prompt,
                        state.entryTable);
            if (state.entryTable.entryCount > 1)
                sortEntries(state.entryTable);
            startListingView(state.view, state.entryTable.entryCount);
            drawListingPage(state.view, state.entryTable, state.prompt, state.line);
            outcome = runKeyLoop(state);
            clearListing(state);
        } while (outcome == relistSameSpecs);
    }
}

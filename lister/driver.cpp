#include "lister/driver.h"

#include "lister/file_types.h"
#include "lister/key_loop.h"
#include "lister/listing_view.h"
#include "lister/prompt.h"
#include "lister/scan.h"
#include "lister/sort.h"
#include "platform/dos.h"
#include "platform/screen.h"

namespace {

// Forgets the listing just shown and its line; slots beyond entryCount stay
// empty.
void clearListing(RunState& state) {
    for (int16_t k = 0; k < state.entryTable.entryCount; ++k)
        state.entryTable.entries[k].displayText.clear();
    state.line.text.clear();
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

    for (;;) {
        splitSpecs(state.specText, state.specList);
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

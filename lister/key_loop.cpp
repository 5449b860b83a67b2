/*
 * Reads one key at a time and turns it into an edit, a scroll, a recall or an entered line. Both
 * routers change the shared RunState and answer keepEditing until a dispatched line yields another
 * outcome, which ends the loop. The place in the text is kept only as a screen column, so each
 * pass works it out from the prompt length.
 */
#include "lister/key_loop.h"

#include "lister/command_line.h"
#include "lister/dispatch.h"
#include "lister/history.h"
#include "lister/leave.h"
#include "lister/listing_view.h"

namespace {

enum : uint8_t {
    firstAccepted = 32, // " "
    lastAccepted = 122, // "z"
};

// Gives an outcome only when the key was Enter; keepEditing otherwise.
DispatchOutcome routeExtended(RunState& state, uint8_t code, int16_t linePosition) {
    CommandLine& line = state.line;
    if (code == scanAltU || code == scanAltJ) {
        recallLine(state.history, code == scanAltU ? recallBack : recallForward, line, state.prompt,
                   state.view);
        return keepEditing;
    }
    // Comes after the return above, so that repeated Alt-U and Alt-J presses stay within one
    // recall.
    cancelRecall(state.history);
    switch (code) {
    case scanUp:
    case scanDown:
    case scanPgUp:
    case scanPgDn:
    case scanHome:
    case scanEnd:
        if (scrollListing(state.view, code))
            drawListingPage(state.view, state.entryTable, state.prompt, line);
        break;
    case scanLeft:
        if (linePosition > 1)
            --line.cursorColumn;
        break;
    case scanRight:
        // The cursor may stand one past the last character, to append: with a prompt of 5 and a
        // text of 3 it stops in column 9.
        if (linePosition <= line.text.length() && line.cursorColumn < kScreenColumns)
            ++line.cursorColumn;
        break;
    case scanDel:
        if (!line.text.empty())
            deleteAtCursor(line, state.prompt, state.view);
        break;
    case scanIns:
        line.insertMode = !line.insertMode;
        break;
    default:
        break;
    }
    return keepEditing;
}

DispatchOutcome routeCharacter(RunState& state, uint8_t code, int16_t linePosition) {
    CommandLine& line = state.line;
    cancelRecall(state.history);
    if (code >= firstAccepted && code <= lastAccepted) {
        typeCharacter(line, state.prompt, state.view, code);
    } else if (code == charEscape) {
        clearLine(line, state.prompt, state.view);
    } else if (code == charEnter) {
        // Dispatch can answer keepEditing, and the loop then goes on from this column.
        line.cursorColumn = static_cast<int16_t>(promptLength(state.prompt) + 1);
        recordLine(state.history, line.text);
        // A copy: the dispatcher may empty the line while it still reads it.
        Text entered = line.text;
        return dispatchLine(state, entered);
    } else if (code == charBackspace) {
        // At position 1 nothing is deleted, which keeps the cursor out of the prompt.
        if (linePosition > 1) {
            --line.cursorColumn;
            deleteAtCursor(line, state.prompt, state.view);
        }
    }
    return keepEditing;
}

} // namespace

DispatchOutcome runKeyLoop(RunState& state) {
    CommandLine& line = state.line;
    line.cursorColumn = static_cast<int16_t>(promptLength(state.prompt) + 1);
    line.text.clear();
    for (;;) {
        // Needed on each pass: the cursor keys change only cursorColumn, and a page redraw leaves
        // the screen cursor after the text.
        placeCursor(state.view.commandRow, line.cursorColumn, kCursorShown);
        int16_t position = linePosition(line, state.prompt);
        KeyEvent key = awaitKey();
        if (key.kind == keyInputEnded)
            exitWithBanner();
        DispatchOutcome outcome = key.kind == keyExtended
                                      ? routeExtended(state, key.code, position)
                                      : routeCharacter(state, key.code, position);
        if (outcome != keepEditing)
            return outcome;
    }
}

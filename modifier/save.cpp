#include "modifier/save.h"

#include "modifier/give_up.h"
#include "platform/dos.h"
#include "platform/screen.h"

namespace {

// Each busy answer of lockForSave has waited a tenth of a second.
constexpr int16_t kBusyBeforeNote = 10;
constexpr int16_t kBusyBeforeGivingUp = 300;
constexpr uint8_t kCtrlC = 3;

[[noreturn]] void failSave(const ModifierState& state, const Text& reason) {
    // The user must not believe the change was kept, nor lose it unawares.
    Text message = namedReason("Cannot write ", state.fileName, reason);
    printLine(message);
    Text after = textOf("The change was not saved: ");
    after.append(state.fileName);
    after.append(" is as it was. Run vesk-mod again to save it.");
    Text line = textOf("vesk-mod: ");
    line.append(message);
    giveUp(after, line);
}

// Another program's save is waited out, and said to be after a second. The
// wait ends with Ctrl-C, or when the other save has gone on for 30 seconds,
// with the image as it was either way.
void awaitSaveLock(const ModifierState& state) {
    for (int16_t busy = 1;; ++busy) {
        SaveLock lock = lockForSave(state.file);
        if (lock == saveLockHeld)
            return;
        if (lock == saveLockFailed)
            failSave(state, lastFileError());
        if (busy == kBusyBeforeNote) {
            Text line = state.fileName;
            line.append(" is being saved by another program; waiting...");
            printLine(line);
        }
        KeyEvent key = pollKey();
        if (key.kind == keyCharacter && key.code == kCtrlC)
            failSave(state, textOf("the wait for another program's save was left with Ctrl-C"));
        if (busy == kBusyBeforeGivingUp)
            failSave(state, textOf("another program has been saving it for 30 seconds"));
    }
}

void noteReplaced(const ModifierState& state, int16_t rule) {
    Text line = textOf("vesk-mod: ");
    line.append(state.fileName);
    line.append(": another save changed rule ");
    appendDecimal(line, rule);
    line.append(" too; this one's change wins");
    printError(line);
}

// Into `now` (the rules as the file holds them at the save) go the fields
// this program changed from `before` (as it read them); every other field
// stays as another save may have left it.
void takeChanges(const ModifierState& state, const FileTypeTable& before, FileTypeTable& now) {
    for (int16_t k = 1; k <= kRuleCount; ++k) {
        const FileTypeRule& mine = state.fileTypes.rules[k - 1];
        const FileTypeRule& was = before.rules[k - 1];
        FileTypeRule& there = now.rules[k - 1];
        bool replaced = false;
        if (!sameText(mine.typeText, was.typeText)) {
            replaced =
                !sameText(there.typeText, was.typeText) && !sameText(there.typeText, mine.typeText);
            there.typeText = mine.typeText;
        }
        if (mine.colour != was.colour) {
            replaced = replaced || (there.colour != was.colour && there.colour != mine.colour);
            there.colour = mine.colour;
        }
        if (replaced)
            noteReplaced(state, k);
    }
}

} // namespace

Text wrongLength(uint32_t length) {
    Text reason;
    appendUnsigned(reason, length);
    reason.append(" bytes, not ");
    appendUnsigned(reason, static_cast<uint32_t>(kImageSize));
    return reason;
}

void saveAndQuit(ModifierState& state) {
    FileTypeTable before;
    readRules(state.fileImage, before);
    // Read again at the last moment: a change another vesk-mod saved since
    // the start is kept, not written over with the old rules.
    awaitSaveLock(state);
    uint16_t got = rereadBytes(state.file, state.fileImage, kImageSize);
    uint32_t length = fileLength(state.file);
    if (length != static_cast<uint32_t>(kImageSize))
        failSave(state, wrongLength(length));
    if (got != kImageSize)
        failSave(state, lastFileError());
    FileTypeTable now;
    readRules(state.fileImage, now);
    takeChanges(state, before, now);
    writeRules(now, state.fileImage);
    if (!writeBytes(state.file, 1, state.fileImage, kImageSize)) {
        // Take the reason before closing, which may set its own.
        failSave(state, lastFileError());
    }
    if (!closeAll())
        failSave(state, lastFileError());
    endProgram(0);
}

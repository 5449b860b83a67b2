#include "modifier/save.h"

#include "platform/dos.h"
#include "platform/screen.h"

void saveAndQuit(ModifierState& state) {
    writeRules(state.fileTypes, state.fileImage);
    bool written = writeBytes(state.file, 1, state.fileImage, kImageSize);
    // Take the reason before closing, which may set its own.
    Text reason;
    if (!written)
        reason = lastFileError();
    if (!closeAll() && written) {
        written = false;
        reason = lastFileError();
    }
    if (written)
        endProgram(0);
    // The user must not believe the change was kept.
    Text message = textOf("Cannot write ");
    message.append(state.fileName);
    message.append(": ");
    message.append(reason);
    printLine(message);
    endProgram(1);
}

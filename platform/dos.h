// The file, directory and process services a program takes from DOS.
// A failing call gives its neutral result ("", 0, false, nothing done) and
// shows nothing, with two exceptions: runCommand says so when the command
// interpreter cannot be started (a user must learn that nothing ran), and
// startPlatform may end the program before anything else runs (on POSIX:
// --help, --version, or a terminal too small for the screen).
#pragma once

#include "common/text.h"

// The host's preparation before anything else runs (on DOS: giving back the
// memory the program does not use).
void startPlatform(int argumentCount, char** arguments);

// The text after the program's name, leading blanks and tabs removed.
Text commandTail();
// How many of the program's arguments did not fit in commandTail's text (0
// where the tail is the text as typed).
int16_t argumentsLeftOut();
// Bare names of ordinary files: NAME.EXT, no drive or path. "" when none.
Text findFirst(const Text& pattern);
Text findNext();
// "C:\" and the path, no trailing backslash but at the root; "" on failure.
Text currentDirectory();
// Runs the command interpreter with one command, or interactively for an
// empty command, and returns when it ends. Gives its exit status: 0 when it
// succeeded (or the host cannot tell), otherwise not 0, also when it could
// not be started.
uint8_t runCommand(const Text& command);
// The longest command runCommand can pass on: the command line holds no
// more.
int16_t longestCommand();
[[noreturn]] void endProgram(uint8_t exitCode = 0);

// Files. A handle of 0 is "not open"; every operation on it fails.
int16_t openReadWrite(const Text& name);
uint32_t fileLength(int16_t handle);
// Reads up to `count` bytes from the current position; gives the number read.
uint16_t readBytes(int16_t handle, uint8_t* buffer, uint16_t count);
// The save's lock on the file, against every other program's write-back
// (on POSIX a lock taken on the file that holds the name now; where one
// program runs at a time it is always held). Waits a moment at most (a
// tenth of a second) for another save to end: busy when it goes on, so that
// the caller may ask again; failed when lastFileError says why. Held until
// closeAll.
enum SaveLock : uint8_t { saveLockHeld, saveLockBusy, saveLockFailed };
SaveLock lockForSave(int16_t handle);
// The file as it is now, read again from its start under the save's lock
// (taken here when it is not yet held): what another program wrote to it
// since it was opened is there. Gives the number of bytes read.
uint16_t rereadBytes(int16_t handle, uint8_t* buffer, uint16_t count);
// Writes all bytes from a 1-based position; false unless every byte went.
bool writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count);
// False when closing found an error (data that could not be written).
bool closeAll();
// Why the last file operation failed, in words ("No space left on device").
Text lastFileError();
// The name of the rule image to edit: "vesk.com" in the current directory,
// where names keep their letter case the one file whose name is that in
// other letter case, or where a program is given arguments the file it was
// given. `name` is the name to tell the user (a long path shortened) and to
// give openReadWrite, which then opens the very file found here. False when
// there is none; lastFileError then says why.
bool imageFileName(Text& name);
// One line for standard error, after everything the screen shows, for a
// program that is about to end with a failure.
void printError(const Text& line);

// The program's own image file (vesk.com), read whole into `buffer`;
// false when it is missing or not exactly `size` bytes long.
bool loadOwnImage(uint8_t* buffer, uint16_t size);

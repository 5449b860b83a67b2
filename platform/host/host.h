// Real POSIX files and directories seen the way DOS shows them: the tree is
// drive C:, names are CP437, only ordinary visible files are found.
// This library implements the file and directory calls of platform/dos.h
// once, for the POSIX backend and for the memory backend of the tests; what
// is declared here is what the backends need besides those calls.
// The calls a test puts its own answers in place of are here under their
// dos.h names, for each backend's dos.h call to give or to wrap.
#pragma once

#include "common/text.h"

namespace host {

// Kept at the start for commandTail and for finding the own image.
void rememberArguments(int argumentCount, char** arguments);
// The one argument after the program's name, or nullptr when there is not
// exactly one: vesk-mod's image to edit.
const char* onlyArgument();
// The arguments after the program's name as one tail.
// `leftOut`, when given, counts the arguments that did not fit.
Text commandTailFrom(int argumentCount, char** arguments, int16_t* leftOut = nullptr);

// commandTail, argumentsLeftOut and loadOwnImage from the arguments
// remembered; currentDirectory from the working directory; writeBytes to
// a file of openReadWrite.
Text commandTail();
int16_t argumentsLeftOut();
bool loadOwnImage(uint8_t* buffer, uint16_t size);
Text currentDirectory();
bool writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count);

// While the program waits for something else before its first search, the
// first records of the directory that search opens, into the search's own
// buffer: only where that is sure (no command tail: "*.*" here). The first
// findFirst takes them if it opens that same directory, else drops them.
void readAheadFirstSearch();

// Reads a file that must be exactly `size` bytes long.
bool loadExactFile(const char* path, uint8_t* buffer, uint16_t size);
// The directory of the running executable, with a trailing '/'; "" if unknown.
// `argv0` is the fallback when /proc/self/exe cannot be read.
const char* executableDirectory(const char* argv0);

} // namespace host

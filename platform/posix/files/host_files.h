// Real POSIX files and directories seen the way DOS shows them: the tree is
// drive C:, names are CP437, only ordinary visible files are found.
// Shared by the POSIX backend and the memory backend used by the tests.
#pragma once

#include "common/text.h"

namespace host {

Text commandTailFrom(int argumentCount, char** arguments, int16_t* leftOut = nullptr);
Text findFirst(const Text& pattern);
Text findNext();
// "C:\..." of the working directory, at most 40 characters.
Text currentDirectory();

int16_t openReadWrite(const Text& name);
uint32_t fileLength(int16_t handle);
uint16_t readBytes(int16_t handle, uint8_t* buffer, uint16_t count);
bool writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count);
bool closeAll();
// The reason of the last failed call, from errno.
Text lastFileError();

// Reads a file that must be exactly `size` bytes long.
bool loadExactFile(const char* path, uint8_t* buffer, uint16_t size);
// The directory of the running executable, with a trailing '/'; "" if unknown.
// `argv0` is the fallback when /proc/self/exe cannot be read.
const char* executableDirectory(const char* argv0);

} // namespace host

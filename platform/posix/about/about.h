// What a program says of itself when asked with --help or --version. Each
// program links its own answers.
#pragma once

#include <string>

namespace posix {

// "vesk", "vesk-mod".
const char* programName();
// How many arguments the program takes at most; -1 for any number.
int mostArguments();
// Whether the program, started without arguments, first lists the current
// directory: its records can be read while the start screen is awaited.
bool listsCurrentDirectory();
// The short usage printed by --help, ending in a line end; `argv0` is the
// name the program was started by.
std::string usageText(const char* argv0);

} // namespace posix

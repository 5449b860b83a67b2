// What a Windows program says of itself when asked with --help, /? or
// --version. Each program links its own answers.
#pragma once

#include <string>

namespace windows {

// "vesk", "vesk-mod".
const char* programName();
// How many arguments the program takes at most; -1 for any number.
int mostArguments();
// The usage --help prints, lines ending in "\n". Its first paragraph is
// what a usage error shows.
std::wstring usageText();

} // namespace windows

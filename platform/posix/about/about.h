// What a program says of itself when asked with --help or --version. Each
// program links its own answers.
#pragma once

namespace posix {

// "vesk", "vesk-mod".
const char* programName();
// The short usage printed by --help, ending in a line end.
const char* usageText();

} // namespace posix

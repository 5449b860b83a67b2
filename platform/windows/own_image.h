// Where vesk.exe finds its rule image vesk.com. Never beside vesk.exe or on
// PATH: PATHEXT tries .COM before .EXE, so typing "vesk" would start the
// 16-bit program, which 64-bit Windows refuses.
#pragma once

#include <string>
#include <vector>

namespace windows {

// In order: %APPDATA%\vesk\, %ProgramData%\vesk\, then the installed
// default in default\ under the folder of vesk.exe. Each ends in '\'.
std::vector<std::wstring> ruleImagePlaces();
// The folder of the running program, with a trailing '\'; "" if unknown.
std::wstring programFolder();

} // namespace windows

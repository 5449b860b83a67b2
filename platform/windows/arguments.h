// The program's command line as Windows gives it: one text, split into
// arguments only where a program asks for them.
#pragma once

#include <string>
#include <vector>

namespace windows {

// The command line after the program's name (a quoted name ends at its
// closing quote, any other at the first blank or tab), leading blanks and
// tabs removed, as typed.
std::wstring commandLineTail();
// The arguments after the program's name by the C runtime's rules
// (quotes group, backslashes escape only before a quote).
std::vector<std::wstring> programArguments();

} // namespace windows

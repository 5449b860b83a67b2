// The program's arguments, split from the one command line Windows gives.
#pragma once

#include <string>
#include <vector>

namespace windows {

// The arguments after the program's name (a quoted name ends at its
// closing quote, any other at the first blank or tab), by the C runtime's
// rules: quotes group, backslashes escape only before a quote.
std::vector<std::wstring> programArguments();

} // namespace windows

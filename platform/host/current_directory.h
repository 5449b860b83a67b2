// The working directory in the form a DOS prompt shows it.
#pragma once

#include "common/text.h"

#include <string>

namespace host {

// The working directory as getcwd gives it; "" when it cannot be read.
std::string readWorkingDirectory();
// The working directory. One that can no longer be read (removed while vesk
// is in it) is still named: the last one read, else $PWD; "" when neither.
std::string workingDirectory();

// "C:\" and the path with '\' for '/', in PC characters, at most 40 long: a
// longer one keeps "C:\...\" and as many of its last directories as fit
// whole; a last directory too long on its own is cut at its end. A line end
// or a carriage return in a name is "?".
Text dosFormOfDirectory(const std::string& posixPath);

} // namespace host

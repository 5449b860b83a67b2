// The working directory in the form a prompt shows it.
#pragma once

#include "common/text.h"

#include <string>

namespace windows {

// The working directory as Windows gives it, without a \\?\ form; "" when
// it cannot be read.
std::wstring workingDirectory();
// "C:\" and the path, or "\\server\share" and the path, in PC characters,
// no backslash at the end but at a drive's root, at most 40 long: a longer
// one keeps its root, "...\" and as many of its last directories as fit
// whole ("\\...\" for a share); a last directory too long on its own is cut
// at its end.
Text promptFormOf(const std::wstring& directory);

} // namespace windows

// Paths for the W file calls: made absolute, and past MAX_PATH given the
// \\?\ form, which the calls take up to 32767 characters long.
#pragma once

#include <string>

namespace windows {

// `path` made absolute (relative to the drive's own directory for "D:x");
// over 259 characters as \\?\C:\... or \\?\UNC\server\share\...; "" when it
// cannot be made absolute.
std::wstring fullPath(const std::wstring& path);

} // namespace windows

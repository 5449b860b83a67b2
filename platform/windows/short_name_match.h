// Which names a file specification takes on Windows: where the spec and the
// name both have the 8.3 form, the DOS rules (each of the two fields padded
// with blanks; '*' fills the rest of its field with '?', whatever follows it
// there; '?' takes any character or the padding, so FILE?.TXT takes
// FILE.TXT); otherwise the long-name rules of the POSIX build. "*" and "*.*"
// take every name. Letters match in either case. PC characters.
#pragma once

#include <string_view>

namespace windows {

// NAME.EXT with a name of 1 to 8 and an extension of 0 to 3 characters
// that DOS allows in a name; '*' and '?' count as such where `wildcards`.
bool hasShortForm(std::string_view name, bool wildcards);
bool specTakesName(std::string_view spec, std::string_view name);

} // namespace windows

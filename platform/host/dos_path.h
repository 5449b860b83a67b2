// DOS paths on the POSIX tree: the tree is drive C:, '\' and '/' both
// separate directories.
#pragma once

#include <string>
#include <string_view>

namespace host {

// "[drive:]path" as a POSIX path with '/' separators, still in PC
// characters: "C:\x" is "/x", "C:x" and "x" are relative, "C:" alone is "".
// False for any drive but C:.
bool posixPathOf(std::string_view dosPath, std::string& posixPath);

} // namespace host

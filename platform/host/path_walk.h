// A path followed one name at a time, each directory opened from the one
// before it and never by a string again: a directory renamed or swapped for
// a link between two steps cannot send a later step somewhere else.
#pragma once

#include <string>

namespace host {

// The directory that holds the file `path` names (from the working directory
// when it is relative), and the file's name there. Links on the way, the
// file's own included, are followed only by reading them and walking their
// targets the same way (at most 40, then ELOOP). Gives the directory's
// descriptor (close-on-exec; readable where it may be read, for fsync, else
// only searchable), or -1 with errno: ENOENT, ENOTDIR, EACCES, ELOOP, or
// EISDIR when the path names a directory.
int openParentOf(const std::string& path, std::string& name);

} // namespace host

// Files a program makes for its own use and must not leave behind, even when
// a signal ends it: each is recorded here from the moment it exists, and a
// fatal-signal handler removes whatever is still recorded.
#pragma once

#include <string>

namespace host {

// Creates a new file named `prefix` and six random characters, mode 0600,
// in `directory` (a directory's descriptor, or AT_FDCWD with an absolute
// prefix), and records it before any fatal signal can come between. Gives
// its descriptor (close-on-exec) or -1; `name` is the name made, `place`
// its record for forgetTemporary (-1 when every place was taken: the file
// is then only removed the ordinary way).
int createTemporary(int directory, const std::string& prefix, std::string& name, int& place);
void forgetTemporary(int place);
// Unlinks every file still recorded, in this process only (not in a child
// forked since). Async-signal-safe.
void removeTemporaries();

} // namespace host

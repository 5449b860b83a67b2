// Files a program makes for its own use and must not leave behind, even when
// a signal ends it: each is named here while it exists, and a fatal-signal
// handler removes whatever is still named.
#pragma once

namespace host {

// Names `path` (copied) until forgetTemporary; gives its place, or -1 when
// every place is taken (the file then is only removed the ordinary way).
int rememberTemporary(const char* path);
void forgetTemporary(int place);
// Unlinks every file still named, in this process only (not in a child
// forked since). Async-signal-safe.
void removeTemporaries();

} // namespace host

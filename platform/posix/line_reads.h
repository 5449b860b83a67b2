// Keyboard bytes that do not come from a terminal (a pipe, a file): read
// as many at once as are there, but never past the first line end, so what
// follows a command's line stays in the input for the command to read, as
// keys stay in the PC's key buffer.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace posix {

// As read(2): bytes into `buffer`, 0 at the end of input, -1 with errno.
// At most `size`, and the first line end (CR or LF) is the last one taken.
ssize_t readToLineEnd(int fd, char* buffer, size_t size);

} // namespace posix

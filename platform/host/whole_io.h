// Reading and writing that go on after a signal and a short count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace host {

// Reads until `count` bytes came, the file ended or an error, from file
// position `at` or, when it is -1, at the descriptor's own position; gives
// how many came. A short count leaves errno 0 when the file ended and the
// error's number otherwise, so a copy can tell the two apart.
std::size_t readFully(int fd, uint8_t* buffer, std::size_t count, off_t at = -1);
// Writes every byte, from file position `at` or, when it is -1, at the
// descriptor's own position; false on an error (errno says which), or when
// a non-blocking descriptor takes nothing for a second.
bool writeFully(int fd, const void* bytes, std::size_t count, off_t at = -1);

} // namespace host

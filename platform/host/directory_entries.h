// The names of one directory, read as the search asks for them. The build
// chooses the reader: getdents64 straight on Linux, where readdir takes and
// gives back a lock for every name (a good part of the cost of reading a
// large directory), readdir elsewhere.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// The records a reader gives, in getdents64's layout: inode (8 bytes),
// offset (8), record length (2), type (1, a DT_ value), the name and its NUL,
// the record padded to a multiple of 8. A record of inode 0 is a deleted
// name, to be passed over.
constexpr std::size_t kRecordLengthAt = 16, kRecordTypeAt = 18, kRecordNameAt = 19;

// One directory is read at a time; opening another ends the one before.
// False when it cannot be opened.
bool openEntries(const std::string& path);
// Its descriptor, for looking at a name's file; -1 when none is open.
int entriesDescriptor();
// The next records into `buffer`: the bytes filled, 0 at the end, less on an
// error.
long readEntries(char* buffer, std::size_t size);
void closeEntries();

} // namespace host

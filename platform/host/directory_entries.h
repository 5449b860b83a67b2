// The names of one directory, read as the search asks for them. The build
// chooses the reader: getdents64 straight on Linux, where readdir takes and
// gives back a lock for every name (a good part of the cost of reading a
// large directory), readdir elsewhere.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// A name as the reader holds it: it may be read in whole words of eight
// bytes up to the one that holds its NUL.
struct DirectoryName {
    const char* bytes = nullptr; // ends in a NUL
    unsigned char type = 0;      // a DT_ value
};

// One directory is read at a time; opening another ends the one before.
// False when it cannot be opened.
bool openEntries(const std::string& path);
// Its descriptor, for looking at a name's file; -1 when none is open.
int entriesDescriptor();
// The next name; false at the end or on an error. Records of deleted
// names (inode 0) are passed over, as readdir does.
bool nextEntry(DirectoryName& name);
void closeEntries();

} // namespace host

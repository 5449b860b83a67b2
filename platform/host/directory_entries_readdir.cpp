// The directory's names from readdir, for systems without getdents64.
#include "platform/host/directory_entries.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

DIR*& stream() {
    static DIR* s = nullptr;
    return s;
}

// The name copied where it may be read in whole words: readdir's record
// may end with its NUL.
char* copied() {
    static char name[sizeof(dirent::d_name) + 8];
    return name;
}

} // namespace

bool openEntries(const std::string& path) {
    closeEntries();
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    stream() = fdopendir(fd);
    if (stream() == nullptr) {
        close(fd);
        return false;
    }
    return true;
}

int entriesDescriptor() {
    return stream() != nullptr ? dirfd(stream()) : -1;
}

bool nextEntry(DirectoryName& name) {
    if (stream() == nullptr)
        return false;
    const dirent* entry = readdir(stream());
    if (entry == nullptr)
        return false;
    std::memcpy(copied(), entry->d_name, std::strlen(entry->d_name) + 1);
    name.bytes = copied();
    name.type = entry->d_type;
    return true;
}

void closeEntries() {
    if (stream() != nullptr)
        closedir(stream());
    stream() = nullptr;
}

} // namespace host

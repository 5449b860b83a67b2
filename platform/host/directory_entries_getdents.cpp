// The directory's records straight from getdents64.
#include "platform/host/directory_entries.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace host {

namespace {

int& descriptor() {
    static int fd = -1;
    return fd;
}

} // namespace

bool openEntries(const std::string& path) {
    closeEntries();
    descriptor() = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return descriptor() >= 0;
}

int entriesDescriptor() {
    return descriptor();
}

// The kernel puts whole records in the buffer and syscall gives -1 on an error, so its result
// passes straight through.
long readEntries(char* buffer, std::size_t size) {
    return descriptor() < 0 ? -1 : syscall(SYS_getdents64, descriptor(), buffer, size);
}

void closeEntries() {
    if (descriptor() >= 0)
        close(descriptor());
    // Back to -1, so that a second close cannot hit a number since given to another file.
    descriptor() = -1;
}

} // namespace host

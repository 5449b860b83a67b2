// The directory's records straight from getdents64, a buffer at a time.
#include "platform/host/directory_entries.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace host {

namespace {

struct Reader {
    int fd = -1;
    long filled = 0; // bytes the last getdents64 gave
    long at = 0;     // the next record in them
    // Names are read in words of eight bytes: the last word of the last
    // name may reach past the records, into these spare bytes.
    alignas(8) char buffer[32768 + 8];
};

Reader& reader() {
    static Reader r;
    return r;
}

} // namespace

bool openEntries(const std::string& path) {
    closeEntries();
    Reader& r = reader();
    r.fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    r.filled = r.at = 0;
    return r.fd >= 0;
}

int entriesDescriptor() {
    return reader().fd;
}

bool nextEntry(DirectoryName& name) {
    // A record: inode (8 bytes), offset (8), length (2), type (1), the name.
    constexpr long kLengthAt = 16, kTypeAt = 18, kNameAt = 19;
    Reader& r = reader();
    if (r.fd < 0)
        return false;
    for (;;) {
        if (r.at >= r.filled) {
            r.filled = syscall(SYS_getdents64, r.fd, r.buffer, sizeof r.buffer - 8);
            r.at = 0;
            if (r.filled <= 0)
                return false;
        }
        const char* record = r.buffer + r.at;
        unsigned short length;
        std::memcpy(&length, record + kLengthAt, sizeof length);
        r.at += length;
        std::uint64_t inode;
        std::memcpy(&inode, record, sizeof inode);
        if (inode != 0) {
            name.bytes = record + kNameAt;
            name.type = static_cast<unsigned char>(record[kTypeAt]);
            return true;
        }
    }
}

void closeEntries() {
    Reader& r = reader();
    if (r.fd >= 0)
        close(r.fd);
    r.fd = -1;
}

} // namespace host

// The directory's names from readdir, for systems without getdents64, put
// in its records' layout.
#include "platform/host/directory_entries.h"

#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

struct Reader {
    DIR* stream = nullptr;
    const dirent* held = nullptr; // read, but it did not fit the last buffer
};

Reader& reader() {
    static Reader r;
    return r;
}

} // namespace

bool openEntries(const std::string& path) {
    closeEntries();
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // From here the stream owns fd and closedir closes it; only when fdopendir fails is it closed
    // by hand.
    reader().stream = fdopendir(fd);
    if (reader().stream == nullptr) {
        close(fd);
        return false;
    }
    return true;
}

int entriesDescriptor() {
    return reader().stream != nullptr ? dirfd(reader().stream) : -1;
}

long readEntries(char* buffer, std::size_t size) {
    Reader& r = reader();
    if (r.stream == nullptr)
        return -1;
    std::size_t filled = 0;
    for (;;) {
        // The entry held from the last call goes first, so no name is lost between two buffers.
        const dirent* entry = r.held != nullptr ? r.held : readdir(r.stream);
        r.held = nullptr;
        if (entry == nullptr)
            return static_cast<long>(filled);
        const std::size_t length = std::strlen(entry->d_name);
        // Rounded up to a multiple of 8: a name of 5 needs 19 + 5 + 1 = 25 bytes and takes 32.
        const std::size_t record = (kRecordNameAt + length + 1 + 7) / 8 * 8;
        // The buffer must have room for the longest record: one that does not fit an empty buffer
        // gives 0, which reads as the end.
        if (filled + record > size) {
            r.held = entry; // readdir's record stays until the next call
            return static_cast<long>(filled);
        }
        char* at = buffer + filled;
        // The zeros give the name its NUL, as only its length is copied below, and clear the
        // offset and the padding.
        std::memset(at, 0, record);
        const std::uint64_t inode = 1; // readdir gives no deleted names
        const auto recordLength = static_cast<unsigned short>(record);
        std::memcpy(at, &inode, sizeof inode);
        std::memcpy(at + kRecordLengthAt, &recordLength, sizeof recordLength);
        at[kRecordTypeAt] = static_cast<char>(entry->d_type);
        std::memcpy(at + kRecordNameAt, entry->d_name, length);
        filled += record;
    }
}

void closeEntries() {
    Reader& r = reader();
    if (r.stream != nullptr)
        closedir(r.stream);
    r.stream = nullptr;
    // The held entry lies in the stream's own memory, gone with closedir.
    r.held = nullptr;
}

} // namespace host

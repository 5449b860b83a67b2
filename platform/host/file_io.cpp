// Open files are kept in a table; a handle is a place in it counted from 1,
// so 0 never names a file.
#include "platform/dos.h"
#include "platform/host/dos_path.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"
#include "platform/host/test_settings.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace host;

namespace {

std::vector<int>& openFiles() {
    static std::vector<int> files;
    return files;
}

// The descriptor of a handle, or -1 (errno EBADF) when it names no open file.
int descriptorOf(int16_t handle) {
    std::vector<int>& files = openFiles();
    if (handle < 1 || static_cast<std::size_t>(handle) > files.size() || files[handle - 1] < 0) {
        errno = EBADF;
        return -1;
    }
    return files[handle - 1];
}

} // namespace

int16_t openReadWrite(const Text& name) {
    std::string path;
    if (!posixPathOf(bytesOf(name), path)) {
        errno = ENOENT;
        return 0;
    }
    if (path.empty()) {
        errno = ENOENT;
        return 0;
    }
    std::vector<int>& files = openFiles();
    if (files.size() >= static_cast<std::size_t>(INT16_MAX)) {
        errno = EMFILE;
        return 0;
    }
    int fd = open(LocaleText().fromPc(path).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return 0;
    files.push_back(fd);
    return static_cast<int16_t>(files.size());
}

uint32_t fileLength(int16_t handle) {
    int fd = descriptorOf(handle);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return 0;
    if (st.st_size > static_cast<off_t>(UINT32_MAX))
        return UINT32_MAX;
    return static_cast<uint32_t>(st.st_size);
}

uint16_t readBytes(int16_t handle, uint8_t* buffer, uint16_t count) {
    int fd = descriptorOf(handle);
    if (fd < 0)
        return 0;
    uint16_t done = 0;
    while (done < count) {
        ssize_t n = read(fd, buffer + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done = static_cast<uint16_t>(done + n);
    }
    return done;
}

bool writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count) {
    if (testSettings().writesFail) {
        errno = EIO;
        return false;
    }
    int fd = descriptorOf(handle);
    if (fd < 0)
        return false;
    if (position < 1) {
        errno = EINVAL;
        return false;
    }
    if (lseek(fd, static_cast<off_t>(position - 1), SEEK_SET) < 0)
        return false;
    uint16_t done = 0;
    while (done < count) {
        ssize_t n = write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done = static_cast<uint16_t>(done + n);
    }
    return true;
}

bool closeAll() {
    std::vector<int>& files = openFiles();
    bool allClosed = true;
    int firstError = 0;
    for (int fd : files) {
        if (fd >= 0 && close(fd) != 0 && allClosed) {
            allClosed = false;
            firstError = errno;
        }
    }
    files.clear();
    if (!allClosed)
        errno = firstError;
    return allClosed;
}

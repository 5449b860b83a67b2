// Open files are kept in a table; a handle is a place in it counted from 1,
// so 0 never names a file.
#include "platform/dos.h"
#include "platform/host/dos_path.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"
#include "platform/host/path_name.h"
#include "platform/host/temporary_files.h"
#include "platform/host/whole_io.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace host;

namespace {

// A regular file is never written in place: its first write makes a copy
// beside it (`replacement`), every later read and write goes to the copy,
// and closeAll renames the copy over the file. Whatever fails, the file on
// disk is the old one or the whole new one.
struct OpenFile {
    int fd = -1;        // the file itself, or its copy once written
    int original = -1;  // the file itself while `fd` is the copy
    std::string target; // where the copy goes: the file, links followed
    std::string replacement;
    int temporaryPlace = -1;
    bool regular = false;
};

std::vector<OpenFile>& openFiles() {
    static std::vector<OpenFile> files;
    return files;
}

OpenFile* fileOf(int16_t handle) {
    std::vector<OpenFile>& files = openFiles();
    if (handle < 1 || static_cast<std::size_t>(handle) > files.size() || files[handle - 1].fd < 0) {
        errno = EBADF;
        return nullptr;
    }
    return &files[handle - 1];
}

// The descriptor of a handle, or -1 (errno EBADF) when it names no open file.
int descriptorOf(int16_t handle) {
    OpenFile* f = fileOf(handle);
    return f != nullptr ? f->fd : -1;
}

// The directory of a path without its last '/', but for the root.
std::string directoryPart(const std::string& path) {
    std::string directory = directoryOf(path);
    if (directory.empty())
        return ".";
    return directory.size() == 1 ? directory : directory.substr(0, directory.size() - 1);
}

bool copyWhole(int from, int to) {
    uint8_t buffer[16384];
    off_t at = 0;
    for (;;) {
        ssize_t n = pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeFully(to, buffer, static_cast<std::size_t>(n), at))
            return false;
        at += n;
    }
}

void dropReplacement(OpenFile& f) {
    int saved = errno;
    if (f.original >= 0) {
        close(f.fd);
        unlink(f.replacement.c_str());
        forgetTemporary(f.temporaryPlace);
        f.fd = f.original;
        f.original = -1;
        f.temporaryPlace = -1;
    }
    errno = saved;
}

// The copy the writes go to, hidden beside the file, same contents and
// position.
bool beginReplacement(OpenFile& f) {
    std::string name = f.target.substr(f.target.rfind('/') + 1);
    int copy = createTemporary(AT_FDCWD, directoryPart(f.target) + "/." + name + "-", f.replacement,
                               f.temporaryPlace);
    if (copy < 0)
        return false;
    f.original = f.fd;
    f.fd = copy;
    off_t position = lseek(f.original, 0, SEEK_CUR);
    if (!copyWhole(f.original, copy) || position < 0 || lseek(copy, position, SEEK_SET) < 0) {
        dropReplacement(f);
        return false;
    }
    return true;
}

// The copy made durable, given the file's owner and mode, and renamed over
// it. False (the file untouched, the copy gone) when any step fails.
bool commitReplacement(OpenFile& f) {
    struct stat was, copy;
    bool ok = fstat(f.original, &was) == 0 && fstat(f.fd, &copy) == 0;
    if (ok && (copy.st_uid != was.st_uid || copy.st_gid != was.st_gid))
        ok = fchown(f.fd, was.st_uid, was.st_gid) == 0;
    ok = ok && fchmod(f.fd, was.st_mode & 07777) == 0;
    ok = ok && fsync(f.fd) == 0;
    ok = ok && rename(f.replacement.c_str(), f.target.c_str()) == 0;
    if (!ok) {
        dropReplacement(f);
        return false;
    }
    forgetTemporary(f.temporaryPlace);
    // The rename itself made durable; the file is the new one either way.
    int directory = open(directoryPart(f.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    close(f.original);
    f.original = -1;
    return true;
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
    std::vector<OpenFile>& files = openFiles();
    if (files.size() >= static_cast<std::size_t>(INT16_MAX)) {
        errno = EMFILE;
        return 0;
    }
    std::string hostPath = LocaleText().fromPc(path);
    OpenFile f;
    f.fd = open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
    if (f.fd < 0)
        return 0;
    struct stat st;
    char* real = realpath(hostPath.c_str(), nullptr);
    f.regular = real != nullptr && fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode);
    if (real != nullptr) {
        f.target = real;
        std::free(real);
    }
    files.push_back(f);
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
    return static_cast<uint16_t>(readFully(fd, buffer, count));
}

bool host::writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count) {
    OpenFile* f = fileOf(handle);
    if (f == nullptr)
        return false;
    if (position < 1) {
        errno = EINVAL;
        return false;
    }
    if (f->regular && f->original < 0 && !beginReplacement(*f))
        return false;
    const off_t at = static_cast<off_t>(position - 1);
    if (!writeFully(f->fd, bytes, count, at)) {
        dropReplacement(*f); // nothing of this handle's writes is kept
        return false;
    }
    return lseek(f->fd, at + count, SEEK_SET) >= 0;
}

bool closeAll() {
    std::vector<OpenFile>& files = openFiles();
    bool allClosed = true;
    int firstError = 0;
    for (OpenFile& f : files) {
        if (f.fd < 0)
            continue;
        bool ok = f.original < 0 || commitReplacement(f);
        ok = close(f.fd) == 0 && ok;
        if (!ok && allClosed) {
            allClosed = false;
            firstError = errno;
        }
    }
    files.clear();
    if (!allClosed)
        errno = firstError;
    return allClosed;
}

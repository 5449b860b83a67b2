// Open files are kept in a table; a handle is a place in it counted from 1,
// so 0 never names a file.
#include "platform/dos.h"
#include "platform/host/dos_path.h"
#include "platform/host/extended_attributes.h"
#include "platform/host/file_reason.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/image_choice.h"
#include "platform/host/locale_text.h"
#include "platform/host/path_walk.h"
#include "platform/host/temporary_files.h"
#include "platform/host/whole_io.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace host;

namespace {

// A regular file is never written in place: its first write makes a copy
// beside it (`copy`), every later read and write goes to the copy, and
// closeAll renames the copy over the file. Whatever fails, the file on disk
// is the old one or the whole new one.
// The path is walked once, at the open: from then on the file is its name
// in one directory, reached through that directory's descriptor and never
// through a link, so the file checked is the only one replaced.
struct OpenFile {
    int fd = -1;        // the file itself
    int copy = -1;      // its copy, once written
    int directory = -1; // where the file is named, the copy made and renamed
    std::string name;   // the file's name there
    std::string copyName;
    int temporaryPlace = -1;
    bool locked = false; // fd is the file that holds the name, under the save lock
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

// What reads and the length see: the copy once there is one.
int currentOf(const OpenFile& f) {
    return f.copy >= 0 ? f.copy : f.fd;
}

// A write past the file-size limit fails with EFBIG while this lives,
// instead of ending the program by SIGXFSZ with nothing said.
class FileSizeLimitAsError {
  public:
    FileSizeLimitAsError() {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &saved_);
    }
    ~FileSizeLimitAsError() { sigaction(SIGXFSZ, &saved_, nullptr); }
    FileSizeLimitAsError(const FileSizeLimitAsError&) = delete;
    FileSizeLimitAsError& operator=(const FileSizeLimitAsError&) = delete;

  private:
    struct sigaction saved_;
};

bool copyWhole(int from, int to) {
    uint8_t buffer[16384];
    off_t at = 0;
    for (;;) {
        std::size_t n = readFully(from, buffer, sizeof buffer, at);
        if (n < sizeof buffer && errno != 0)
            return false;
        if (n > 0 && !writeFully(to, buffer, n, at))
            return false;
        if (n < sizeof buffer)
            return true;
        at += static_cast<off_t>(n);
    }
}

void dropCopy(OpenFile& f) {
    int saved = errno;
    if (f.copy >= 0) {
        close(f.copy);
        unlinkat(f.directory, f.copyName.c_str(), 0);
        forgetTemporary(f.temporaryPlace);
        f.copy = -1;
        f.temporaryPlace = -1;
    }
    errno = saved;
}

// The copy the writes go to, hidden beside the file, same contents and
// position. Its name is short whatever the file's is, so that any name a
// directory takes can be saved.
bool beginCopy(OpenFile& f) {
    f.copy = createTemporary(f.directory, ".vesk-mod-", f.copyName, f.temporaryPlace);
    if (f.copy < 0)
        return false;
    off_t position = lseek(f.fd, 0, SEEK_CUR);
    if (!copyWhole(f.fd, f.copy) || position < 0 || lseek(f.copy, position, SEEK_SET) < 0) {
        dropCopy(f);
        return false;
    }
    return true;
}

// The file's owner for the copy, or false with the reason it cannot be
// kept: another user's file (the copy would be the user's), or a file of
// one's own in a group one is not in.
bool keepOwner(const OpenFile& f, const struct stat& was) {
    struct stat copy;
    if (fstat(f.copy, &copy) != 0)
        return false;
    if (copy.st_uid == was.st_uid && copy.st_gid == was.st_gid)
        return true;
    if (fchown(f.copy, was.st_uid, was.st_gid) == 0)
        return true;
    if (errno != EPERM)
        return false;
    static std::string reason;
    if (copy.st_uid != was.st_uid)
        reason = "its owner " + std::to_string(was.st_uid) + " cannot be kept";
    else
        reason = "its group " + std::to_string(was.st_gid) + " cannot be kept: you are not in it";
    failWithReason(reason.c_str());
    return false;
}

// The copy as the file was: mode, owner, and every extended attribute (the
// ACL, user.*, a security label), none more. False, with the reason, when
// one cannot be given: the file is then left as it is.
bool keepRights(const OpenFile& f) {
    struct stat was;
    if (fstat(f.fd, &was) != 0 || !keepOwner(f, was))
        return false;
    if (fchmod(f.copy, was.st_mode & 07777) != 0)
        return false;
    const char* lost = nullptr;
    if (copyExtendedAttributes(f.fd, f.copy, lost))
        return true;
    static std::string reason;
    const std::string what = std::strcmp(lost, "system.posix_acl_access") == 0
                                 ? std::string("its ACL")
                                 : "its extended attribute " + std::string(lost);
    reason = what + " cannot be kept (" + std::strerror(errno) + ")";
    failWithReason(reason.c_str());
    return false;
}

// The copy made durable, given the file's rights, and renamed over it.
// False (the file untouched, the copy gone) when any step fails.
bool commitCopy(OpenFile& f) {
    bool ok = keepRights(f);
    ok = ok && fsync(f.copy) == 0;
    ok = ok && renameat(f.directory, f.copyName.c_str(), f.directory, f.name.c_str()) == 0;
    if (!ok) {
        dropCopy(f);
        return false;
    }
    forgetTemporary(f.temporaryPlace);
    f.temporaryPlace = -1;
    // The rename itself made durable; the file is the new one either way.
    fsync(f.directory);
    ok = close(f.copy) == 0;
    f.copy = -1;
    return ok;
}

enum class NameLock { held, busy, failed };

// The file by its name again, locked against every other write-back: one
// that renamed its copy over the name meanwhile leaves the lock on a file
// that is gone, so the name is looked at once the lock is held. The lock is
// given up with the descriptor, after the rename. Only a regular file, and
// never through a link: one there now was put in the image's place.
NameLock lockByName(const OpenFile& f, int& fresh) {
    for (int tries = 0; tries < 100; ++tries) {
        int fd = openat(f.directory, f.name.c_str(),
                        O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP)
                failWithReason(kReplaced);
            return NameLock::failed;
        }
        struct stat held, named;
        if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            close(fd);
            failWithReason(kNotRegular);
            return NameLock::failed;
        }
        // A file system without locks still gets the file read again.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK && errno != EOPNOTSUPP) {
            int error = errno;
            close(fd);
            errno = error;
            return error == EWOULDBLOCK || error == EINTR ? NameLock::busy : NameLock::failed;
        }
        if (fstatat(f.directory, f.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            fresh = fd;
            return NameLock::held;
        }
        close(fd);
    }
    errno = EAGAIN;
    return NameLock::failed;
}

// The file opened from `directory`, a regular file and, where `expected`
// is given, the one checked when it was chosen.
int openChecked(int directory, const std::string& name, const struct stat* expected) {
    int fd =
        openat(directory, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            failWithReason(kReplaced);
        return -1;
    }
    struct stat st;
    const char* refusal = nullptr;
    if (fstat(fd, &st) != 0)
        refusal = "";
    else if (!S_ISREG(st.st_mode))
        refusal = kNotRegular;
    else if (expected != nullptr &&
             (st.st_dev != expected->st_dev || st.st_ino != expected->st_ino))
        refusal = kReplaced;
    if (refusal == nullptr)
        return fd;
    int error = errno;
    close(fd);
    if (*refusal != '\0')
        failWithReason(refusal);
    else
        errno = error;
    return -1;
}

} // namespace

int16_t openReadWrite(const Text& name) {
    std::vector<OpenFile>& files = openFiles();
    if (files.size() >= static_cast<std::size_t>(INT16_MAX)) {
        errno = EMFILE;
        return 0;
    }
    OpenFile f;
    struct stat checked;
    const struct stat* expected = nullptr;
    const ChosenImage& chosen = chosenImage();
    if (chosen.chosen && sameText(name, chosen.shown)) {
        // The file imageFileName checked, in the directory its walk found.
        f.directory = fcntl(chosen.directory, F_DUPFD_CLOEXEC, 0);
        f.name = chosen.name;
        checked.st_dev = chosen.device;
        checked.st_ino = chosen.inode;
        expected = &checked;
    } else {
        std::string path;
        if (!posixPathOf(bytesOf(name), path) || path.empty()) {
            errno = ENOENT;
            return 0;
        }
        f.directory = openParentOf(LocaleText().fromPc(path), f.name);
    }
    if (f.directory < 0)
        return 0;
    f.fd = openChecked(f.directory, f.name, expected);
    if (f.fd < 0) {
        int error = errno;
        close(f.directory);
        errno = error;
        return 0;
    }
    files.push_back(f);
    return static_cast<int16_t>(files.size());
}

SaveLock lockForSave(int16_t handle) {
    OpenFile* f = fileOf(handle);
    if (f == nullptr)
        return saveLockFailed;
    if (f->locked)
        return saveLockHeld;
    // Another vesk-mod holds it for a moment; a longer hold is for the
    // caller to wait out.
    const struct timespec tick = {0, 10 * 1000 * 1000};
    for (int waited = 0; waited < 10; ++waited) {
        int fresh = -1;
        NameLock lock = lockByName(*f, fresh);
        if (lock == NameLock::failed)
            return saveLockFailed;
        if (lock == NameLock::held) {
            close(f->fd);
            f->fd = fresh;
            f->locked = true;
            return saveLockHeld;
        }
        nanosleep(&tick, nullptr);
    }
    errno = EWOULDBLOCK;
    return saveLockBusy;
}

uint32_t fileLength(int16_t handle) {
    OpenFile* f = fileOf(handle);
    struct stat st;
    if (f == nullptr || fstat(currentOf(*f), &st) != 0)
        return 0;
    if (st.st_size > static_cast<off_t>(UINT32_MAX))
        return UINT32_MAX;
    return static_cast<uint32_t>(st.st_size);
}

uint16_t readBytes(int16_t handle, uint8_t* buffer, uint16_t count) {
    OpenFile* f = fileOf(handle);
    if (f == nullptr)
        return 0;
    return static_cast<uint16_t>(readFully(currentOf(*f), buffer, count));
}

uint16_t rereadBytes(int16_t handle, uint8_t* buffer, uint16_t count) {
    OpenFile* f = fileOf(handle);
    if (f == nullptr)
        return 0;
    dropCopy(*f); // what was written is written again from what is read now
    if (lockForSave(handle) != saveLockHeld || lseek(f->fd, 0, SEEK_SET) < 0)
        return 0;
    return static_cast<uint16_t>(readFully(f->fd, buffer, count));
}

bool host::writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count) {
    OpenFile* f = fileOf(handle);
    if (f == nullptr)
        return false;
    if (position < 1) {
        errno = EINVAL;
        return false;
    }
    FileSizeLimitAsError limit;
    if (f->copy < 0 && !beginCopy(*f))
        return false;
    const off_t at = static_cast<off_t>(position - 1);
    if (!writeFully(currentOf(*f), bytes, count, at)) {
        dropCopy(*f); // nothing of this handle's writes is kept
        return false;
    }
    return lseek(currentOf(*f), at + count, SEEK_SET) >= 0;
}

bool closeAll() {
    std::vector<OpenFile>& files = openFiles();
    bool allClosed = true;
    int firstError = 0;
    for (OpenFile& f : files) {
        if (f.fd < 0)
            continue;
        bool ok = f.copy < 0 || commitCopy(f);
        // Closing the file gives up its lock, now that the copy is in place.
        ok = close(f.fd) == 0 && ok;
        close(f.directory);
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

#include "platform/posix/directory_report.h"
#include "platform/host/current_directory.h"
#include "platform/host/temporary_files.h"
#include "platform/host/whole_io.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace posix {

namespace {

// Where the command's files may go, in turn: TMPDIR, /tmp, the runtime
// directory; each as an absolute path, since the shell writes its report
// after its cd.
std::vector<std::string> temporaryPlaces() {
    std::vector<std::string> places;
    const char* tmpdir = std::getenv("TMPDIR");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const char* dir : {tmpdir, "/tmp", runtime}) {
        if (dir == nullptr || *dir == '\0')
            continue;
        std::string place = dir[0] == '/' ? dir : host::readWorkingDirectory() + "/" + dir;
        bool known = false;
        for (const std::string& p : places)
            known = known || p == place;
        if (!known)
            places.push_back(place);
    }
    return places;
}

// Why a report written in `place` would be lost, or 0: a file system with
// no room left, or a file size limit too small for two paths (the shell's
// write would fail, or be ended by SIGXFSZ).
int reportCannotBeWritten(const std::string& place) {
    constexpr rlim_t kReportRoom = 2 * PATH_MAX + 2;
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < kReportRoom)
        return EFBIG;
    struct statvfs room;
    if (statvfs(place.c_str(), &room) == 0 && (geteuid() == 0 ? room.f_bfree : room.f_bavail) == 0)
        return ENOSPC;
    return 0;
}

// $PWD as the shell that started vesk left it (a path through a link, say),
// when it still names the directory.
bool sameDirectory(const char* pwd, const std::string& directory) {
    struct stat a, b;
    return pwd != nullptr && pwd[0] == '/' && stat(pwd, &a) == 0 &&
           stat(directory.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The report holds the physical directory and the logical one, each ending
// in a line end; a name may hold line ends too, so each place is tried. A
// report of one path (no logical one) is taken whole.
void readReport(std::string text, std::string& physical, std::string& logical) {
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        std::string first = text.substr(0, at), second = text.substr(at + 1);
        if (isDirectory(first) && sameDirectory(second.c_str(), first)) {
            physical = first;
            logical = second;
            return;
        }
    }
    // No logical directory to go with it: the first line, or all of it.
    std::size_t end = text.find('\n');
    physical =
        end != std::string::npos && isDirectory(text.substr(0, end)) ? text.substr(0, end) : text;
    logical = physical;
}

} // namespace

TempFile::TempFile(const char* stem) : error_(ENOENT) {
    for (const std::string& place : temporaryPlaces()) {
        error_ = reportCannotBeWritten(place);
        if (error_ != 0)
            continue;
        fd_ = host::createTemporary(AT_FDCWD, place + "/" + stem + "-", path_, place_);
        if (fd_ >= 0)
            return;
        error_ = errno;
    }
}

TempFile::~TempFile() {
    if (fd_ >= 0) {
        close(fd_);
        unlink(path_.c_str());
        host::forgetTemporary(place_);
    }
}

bool TempFile::write(const std::string& text) const {
    return host::writeFully(fd_, text.data(), text.size());
}

std::string TempFile::contents() const {
    std::string text;
    uint8_t buffer[4096];
    off_t at = 0;
    for (;;) {
        std::size_t n = host::readFully(fd_, buffer, sizeof buffer, at);
        text.append(reinterpret_cast<const char*>(buffer), n);
        if (n < sizeof buffer)
            return text;
        at += static_cast<off_t>(n);
    }
}

// PWD and OLDPWD change with the directory, as a shell's cd changes them:
// the next command's `cd -` returns to vesk's previous directory, shells see
// the path the user went by (through a link, say), and one started in a
// directory removed meanwhile still knows where it is.
void followDirectory(const TempFile& report) {
    std::string directory, logical;
    readReport(report.contents(), directory, logical);
    if (directory.empty() || directory[0] != '/')
        return;
    if (directory == host::readWorkingDirectory())
        return;
    std::string before = host::workingDirectory(); // the last one known, if gone
    if (chdir(directory.c_str()) != 0)
        return;
    host::workingDirectory(); // now the one known
    std::string previous = sameDirectory(std::getenv("PWD"), before) ? std::getenv("PWD") : before;
    if (!previous.empty())
        setenv("OLDPWD", previous.c_str(), 1);
    setenv("PWD", sameDirectory(logical.c_str(), directory) ? logical.c_str() : directory.c_str(),
           1);
}

} // namespace posix

// The working directory follows the command: a known shell reports where
// it ended (`pwd -P`, then `pwd -L`) into a temporary file, read back after
// the shell ended. A file rather than a pipe, since a job left in the
// background would hold a pipe open.
#pragma once

#include <string>

namespace posix {

// A temporary file of the command's (its report, a shell's start-up file),
// removed with its owner; in the first of TMPDIR, /tmp and the runtime
// directory where it can be made and written.
class TempFile {
  public:
    explicit TempFile(const char* stem);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool made() const { return fd_ >= 0; }
    // Why it was not made, when it was not.
    int error() const { return error_; }
    const std::string& path() const { return path_; }
    bool write(const std::string& text) const;
    // Whatever the file holds now, from its start.
    std::string contents() const;

  private:
    int fd_ = -1;
    int place_ = -1;
    int error_;
    std::string path_;
};

// Changes to the directory the report names, with PWD and OLDPWD, when it
// is another one that still exists.
void followDirectory(const TempFile& report);

} // namespace posix

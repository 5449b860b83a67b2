// A file is read whole and the offset set back past the line end; a pipe is
// looked into with tee(2), which copies without taking, and then just the
// line is taken. Elsewhere one byte at a time is the only read that takes
// nothing too many.
#include "platform/posix/line_reads.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace posix {

namespace {

size_t lineLength(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] == '\r' || bytes[i] == '\n')
            return i + 1;
    return count;
}

ssize_t fromFile(int fd, char* buffer, size_t size) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0)
        return read(fd, buffer, 1);
    const ssize_t n = read(fd, buffer, size);
    if (n <= 0)
        return n;
    const size_t line = lineLength(buffer, static_cast<size_t>(n));
    if (line < static_cast<size_t>(n))
        lseek(fd, at + static_cast<off_t>(line), SEEK_SET);
    return static_cast<ssize_t>(line);
}

#ifdef __linux__
// Takes exactly `count` bytes already seen in the pipe.
ssize_t take(int fd, char* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = read(fd, buffer + done, count - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // another reader took them: what came is what there is
    }
    return done > 0 ? static_cast<ssize_t>(done) : -1;
}

// The copy goes through a pipe of its own, made for this read alone: a
// command started later must find as many free descriptors as before.
ssize_t fromPipe(int fd, char* buffer, size_t size) {
    int copies[2];
    if (pipe2(copies, O_CLOEXEC | O_NONBLOCK) != 0)
        return read(fd, buffer, 1);
    ssize_t n = tee(fd, copies[1], size, SPLICE_F_NONBLOCK);
    if (n > 0) {
        const ssize_t copied = read(copies[0], buffer, static_cast<size_t>(n));
        n = copied == n ? take(fd, buffer, lineLength(buffer, static_cast<size_t>(copied))) : 0;
    }
    close(copies[0]);
    close(copies[1]);
    // Nothing to copy (the end of input, or a copy cut short): the plain read says.
    return n > 0 ? n : read(fd, buffer, 1);
}
#endif

} // namespace

ssize_t readToLineEnd(int fd, char* buffer, size_t size) {
    struct stat st;
    if (size > 1 && fstat(fd, &st) == 0) {
        if (S_ISREG(st.st_mode))
            return fromFile(fd, buffer, size);
#ifdef __linux__
        if (S_ISFIFO(st.st_mode))
            return fromPipe(fd, buffer, size);
#endif
    }
    return read(fd, buffer, 1);
}

} // namespace posix

/*
 * Repeats read or write until the whole count has moved, retrying calls a signal interrupted. A
 * negative `at` moves the descriptor's own position; pread and pwrite leave it alone.
 */
#include "platform/host/whole_io.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace host {

std::size_t readFully(int fd, uint8_t* buffer, std::size_t count, off_t at) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = at < 0 ? read(fd, buffer + done, count - done)
                           : pread(fd, buffer + done, count - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done;
        if (n == 0) {
            // A read that succeeds need not reset errno, which may still hold EINTR from an
            // earlier turn.
            errno = 0;
            return done;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool writeFully(int fd, const void* bytes, std::size_t count, off_t at) {
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t n = at < 0 ? write(fd, next, count) : pwrite(fd, next, count, at);
        if (n < 0 && errno == EINTR)
            continue;
        // A descriptor another program made non-blocking (a terminal, say)
        // is given a second to take more.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd p = {fd, POLLOUT, 0};
            // An error on the descriptor also makes poll positive; the repeated write then reports
            // it.
            if (poll(&p, 1, 1000) > 0)
                continue;
            errno = EAGAIN;
            return false;
        }
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        next += n;
        count -= static_cast<std::size_t>(n);
        // With 10 bytes at 100, a write of 4 leaves 6 for 104; -1 stays, to keep choosing write.
        if (at >= 0)
            at += n;
    }
    return true;
}

} // namespace host

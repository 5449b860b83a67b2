/* The least a directory listing can cost: read the working directory with
 * getdents64, keep nothing, and write one screen of 80 x 25 cells with a
 * colour code per row (2.7 KB). The whole-run benchmark measures vesk
 * against this. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

int main(void) {
    static char buffer[32768];
    static char frame[2700];
    int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    unsigned long names = 0;
    for (;;) {
        long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            unsigned short length;
            memcpy(&length, buffer + at + 16, sizeof length);
            names += buffer[at + 19] != '.';
            at += length;
        }
    }
    close(fd);
    /* 25 rows, each a colour code, 80 characters and a line end. */
    size_t at = 0;
    for (int row = 0; row < 25 && at + 108 <= sizeof frame; ++row) {
        memcpy(frame + at, "\x1b[0;37;40m", 10);
        at += 10;
        memset(frame + at, row == 0 && names == 0 ? '-' : ' ', 80);
        at += 80;
        memcpy(frame + at, "\r\n", 2);
        at += 2;
    }
    memset(frame + at, ' ', sizeof frame - at);
    return write(STDOUT_FILENO, frame, sizeof frame) == (ssize_t)sizeof frame ? 0 : 1;
}

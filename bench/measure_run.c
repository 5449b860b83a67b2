/* Runs one program and reports its wall time, CPU time and peak resident
 * memory on descriptor 3, as "wall_ns cpu_ns peak_kb status". A launcher this
 * small keeps its own memory out of the child's peak: a child started with
 * vfork counts its parent's pages until it execs. */
#define _GNU_SOURCE
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long nanoseconds(const struct timespec* t) {
    return t->tv_sec * 1000000000LL + t->tv_nsec;
}

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = vfork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    if (pid < 0)
        return 1;
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return 1;
    clock_gettime(CLOCK_MONOTONIC, &end);
    long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
    dprintf(3, "%lld %lld %ld %d\n", nanoseconds(&end) - nanoseconds(&start), cpu,
            usage.ru_maxrss, status);
    return 0;
}

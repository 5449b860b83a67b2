// What vesk costs a terminal: the bytes it writes for the common actions,
// and the CPU time it uses while it waits for a key. vesk runs on a pseudo
// terminal of 80 x 25 that this program plays the part of.
//
//   terminal_bytes_bench [path/to/vesk]     (default: the vesk of this build)
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct Child {
    int fd = -1;
    pid_t pid = 0;
};

std::string defaultProgram() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "./vesk";
    std::string exe(path, static_cast<size_t>(n));
    std::string dir = exe.substr(0, exe.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/vesk";
}

std::string makeDirectory(int files) {
    char pattern[] = "/tmp/vesk-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const char* types[] = {".TXT", ".COM", ".DOC", ".ZIP", ".BAS", ".DAT"};
    for (int i = 0; i < files; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/F%05d%s", pattern, i, types[i % 6]);
        int fd = open(name, O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            close(fd);
    }
    return pattern;
}

Child start(const std::string& program, const std::string& dir) {
    struct winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    Child c;
    c.pid = forkpty(&c.fd, nullptr, nullptr, &size);
    if (c.pid < 0) {
        std::perror("forkpty");
        std::exit(1);
    }
    if (c.pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        unsetenv("TMUX");
        unsetenv("TMUX_PANE");
        unsetenv("NO_COLOR");
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("COMSPEC", "/bin/sh", 1);
        const char row[] = "C:\\WORK>vesk\r\n";
        if (write(STDOUT_FILENO, row, sizeof row - 1) < 0)
            _exit(127);
        execl(program.c_str(), "vesk", static_cast<char*>(nullptr));
        _exit(127);
    }
    return c;
}

void send(const Child& c, const std::string& keys) {
    if (write(c.fd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        std::perror("write");
        std::exit(1);
    }
}

// Everything the program writes until it has been quiet for a while; a
// cursor position query is answered as a terminal would.
std::string collect(const Child& c, int quietMs = 250) {
    std::string out;
    for (;;) {
        struct pollfd p = {c.fd, POLLIN, 0};
        int ready = poll(&p, 1, out.empty() ? 5000 : quietMs);
        if (ready <= 0)
            return out;
        char buffer[65536];
        ssize_t n = read(c.fd, buffer, sizeof buffer);
        if (n <= 0)
            return out;
        out.append(buffer, static_cast<size_t>(n));
        if (out.size() >= 4 && out.compare(out.size() - 4, 4, "\x1b[6n") == 0)
            send(c, "\x1b[2;1R");
    }
}

long cpuTicks(pid_t pid);

// Nanoseconds the process has run on a CPU (the scheduler's own count,
// finer than the clock ticks of /proc/PID/stat); -1 when unknown.
double cpuNanoseconds(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/schedstat";
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        unsigned long long ns = 0;
        int got = std::fscanf(f, "%llu", &ns);
        std::fclose(f);
        if (got == 1)
            return static_cast<double>(ns);
    }
    long ticks = cpuTicks(pid);
    return ticks < 0 ? -1 : ticks * 1e9 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Clock ticks of user and system time the process has used.
long cpuTicks(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char text[2048] = {};
    size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    const char* p = std::strrchr(text, ')'); // the name may hold blanks
    if (!p)
        return -1;
    long utime = 0, stime = 0;
    // Fields after the name: state ppid pgrp session tty tpgid flags minflt
    // cminflt majflt cmajflt utime stime.
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) !=
        2)
        return -1;
    return utime + stime;
}

void row(const char* action, const std::string& bytes) {
    if (std::getenv("BENCH_SHOW") && bytes.size() < 200) {
        std::string shown;
        for (char ch : bytes)
            shown += ch == '\x1b' ? std::string("\\e") : std::string(1, ch);
        std::printf("    %s\n", shown.c_str());
    }
    std::printf("%-34s %8zu\n", action, bytes.size());
}

void row(const char* action, size_t bytes) {
    std::printf("%-34s %8zu\n", action, bytes);
}

} // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : defaultProgram();
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no program at %s\n", program.c_str());
        return 1;
    }
    const std::string dir = makeDirectory(1200);
    Child c = start(program, dir);
    // What the shell left (the prompt row) is not vesk's.
    const size_t promptRow = std::strlen("C:\\WORK>vesk\r\n");

    std::printf("%-34s %8s\n", "action (80 x 25, UTF-8, colour)", "bytes");
    row("first page of 1200 entries", collect(c).size() - promptRow);

    const int seconds = 5;
    double before = cpuNanoseconds(c.pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    double after = cpuNanoseconds(c.pid);

    send(c, "\x1b[6~");
    row("page step (PgDn)", collect(c));
    send(c, "x");
    row("one typed character", collect(c));
    send(c, "\x7f");
    collect(c);

    send(c, "echo recalled\r");
    collect(c);
    send(c, "\r"); // through the pause, back to a fresh listing
    collect(c);
    send(c, "\x1bu");
    row("one recalled line (Alt-U)", collect(c));

    if (before >= 0 && after >= 0)
        std::printf("\nidle for %d s waiting for a key: %.2f ms of CPU time (%.3f %%)\n", seconds,
                    (after - before) / 1e6, (after - before) / (seconds * 1e7));

    send(c, "\x1b");
    collect(c, 150);
    send(c, "\r");
    collect(c);
    int status = 0;
    waitpid(c.pid, &status, 0);
    close(c.fd);
    std::string remove = "rm -rf '" + dir + "'";
    if (std::system(remove.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", dir.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

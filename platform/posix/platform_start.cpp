// Start and end of a program on a POSIX terminal.
#include "platform/dos.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"
#include "platform/host/path_name.h"
#include "platform/host/whole_io.h"
#include "platform/posix/about/about.h"
#include "platform/posix/terminal.h"
#include "platform/posix/terminal_capabilities.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A text fit to be shown: a control byte in it is a '?', never a command to
// the terminal.
std::string withoutControls(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return text;
}

// The name the program was started by (not its own name, posix::programName),
// fit to be shown.
std::string startedAs(int argumentCount, char** arguments) {
    return withoutControls(
        host::baseName(argumentCount > 0 && arguments[0] ? arguments[0] : "vesk"));
}

// A closed standard descriptor would be reused by the next file opened, and
// the screen or a message would be written into that file: each one gets
// /dev/null first. Lower numbers are checked first, so open() takes the one
// that is free.
void openStandardDescriptors() {
    // One call tells all three apart: a closed one is POLLNVAL.
    struct pollfd standard[3] = {
        {STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    const bool polled = poll(standard, 3, 0) >= 0;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        const bool closed = polled ? (standard[fd].revents & POLLNVAL) != 0
                                   : fcntl(fd, F_GETFD) == -1 && errno == EBADF;
        if (!closed)
            continue;
        int opened = open("/dev/null", O_RDWR);
        if (opened != fd) {
            if (opened >= 0)
                close(opened);
            std::exit(1); // without /dev/null no file is safe to open
        }
    }
}

// A command needs four descriptors at once besides the standard three (its
// two files and the pipe that tells whether it started); vesk-mod needs
// three (the image, its directory, and its copy or the image read again).
// Without them a program would only fail later, out of sight ("No Files."),
// so it says why and ends before anything else.
void requireDescriptors(int argumentCount, char** arguments) {
    constexpr int kNeeded = 4;
    struct rlimit limit;
    const bool limited = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    // The free ones are counted among the first few numbers in one call;
    // only a program started with most of those open needs to take them
    // one by one.
    constexpr int kLooked = 64;
    const int looked = limited && limit.rlim_cur < static_cast<rlim_t>(kLooked)
                           ? static_cast<int>(limit.rlim_cur)
                           : kLooked;
    struct pollfd descriptors[kLooked];
    for (int fd = 0; fd < looked; ++fd)
        descriptors[fd] = {fd, 0, 0};
    int free = 0;
    if (poll(descriptors, static_cast<nfds_t>(looked), 0) >= 0)
        for (int fd = 0; fd < looked; ++fd)
            free += (descriptors[fd].revents & POLLNVAL) != 0 ? 1 : 0;
    if (free >= kNeeded)
        return;
    int taken[kNeeded];
    int count = 0;
    while (count < kNeeded && (taken[count] = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) >= 0)
        ++count;
    const int error = count < kNeeded ? errno : 0;
    for (int i = 0; i < count; ++i)
        close(taken[i]);
    if (count == kNeeded)
        return;
    std::string allowed;
    if (limited)
        allowed = " (ulimit -n " + std::to_string(limit.rlim_cur) + ")";
    std::fprintf(stderr, "%s cannot open the files it needs: %s%s\n",
                 startedAs(argumentCount, arguments).c_str(), std::strerror(error),
                 allowed.c_str());
    std::exit(1);
}

// --help or --version as the only argument: the answer on standard output,
// before the terminal is looked at. Any other argument is a file spec.
void answerAboutRequest(int argumentCount, char** arguments) {
    if (argumentCount != 2 || arguments[1] == nullptr)
        return;
    std::string answer;
    if (std::strcmp(arguments[1], "--help") == 0)
        answer = posix::usageText(arguments[0]);
    else if (std::strcmp(arguments[1], "--version") == 0)
        answer = std::string(posix::programName()) + " " VESK_VERSION "\n";
    else
        return;
    if (std::fputs(answer.c_str(), stdout) == EOF || std::fflush(stdout) == EOF) {
        std::fprintf(stderr, "%s: %s\n", posix::programName(), std::strerror(errno));
        std::exit(1);
    }
    std::exit(0);
}

// More arguments than the program takes: its usage on standard error, exit
// status 2, before anything is touched.
void refuseExtraArguments(int argumentCount, char** arguments) {
    const int most = posix::mostArguments();
    if (most < 0 || argumentCount - 1 <= most)
        return;
    std::string usage = posix::usageText(arguments[0]);
    usage = usage.substr(0, usage.find("\n\n") + 1);
    std::fprintf(stderr, "%s: too many arguments\n%s", posix::programName(), usage.c_str());
    std::exit(2);
}

} // namespace

void startPlatform(int argumentCount, char** arguments) {
    openStandardDescriptors();
    answerAboutRequest(argumentCount, arguments);
    refuseExtraArguments(argumentCount, arguments);
    requireDescriptors(argumentCount, arguments);
    host::rememberArguments(argumentCount, arguments);
    posix::TerminalSession& s = posix::session();
    s.inputIsTerminal = isatty(STDIN_FILENO) == 1;
    s.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    // As early as can be: the client takes longer than the rest of the start
    // (a refusal below ends the program, and with it the client's input).
    posix::startTmuxQuestion(posix::listsCurrentDirectory());
    s.options.utf8 = host::LocaleText().utf8();
    // Piped output gets the ANSI defaults: there is no terminal to ask.
    std::string refusal;
    if (s.outputIsTerminal &&
        !posix::readTerminalCapabilities(std::getenv("TERM"), s.options, refusal)) {
        std::fprintf(stderr, "%s needs %s\n", startedAs(argumentCount, arguments).c_str(),
                     refusal.c_str());
        std::exit(1);
    }
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour != nullptr && *noColour != '\0')
        s.options.monochrome = true;

    int rows = 0, columns = 0;
    posix::terminalSize(rows, columns);
    if (rows < posix::kMinimumRows || columns < posix::kColumns) {
        std::fprintf(stderr, "%s needs a terminal of at least %d x %d; this one is %d x %d.\n",
                     startedAs(argumentCount, arguments).c_str(), posix::kColumns,
                     posix::kMinimumRows, columns, rows);
        std::exit(1);
    }
    s.terminal.rows = rows;
    s.terminal.columns = columns;
    s.screen.reset(std::max(rows, posix::kScreenRowsAtLeast));

    posix::setUpTerminal();
    posix::captureStartScreen();
}

namespace {

// Written once the terminal is the user's again, so that they follow the
// last screen and a terminal's line ends work as usual.
std::string& errorLines() {
    static std::string lines;
    return lines;
}

} // namespace

void printError(const Text& line) {
    errorLines() += withoutControls(host::LocaleText().fromPc(host::bytesOf(line))) + "\n";
}

void endProgram(uint8_t exitCode) {
    posix::suspendTerminal();
    const std::string& lines = errorLines();
    host::writeFully(STDERR_FILENO, lines.data(), lines.size());
    std::exit(exitCode);
}

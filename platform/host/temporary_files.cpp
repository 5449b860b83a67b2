#include "platform/host/temporary_files.h"

#include "platform/host/fatal_signals.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

namespace host {

namespace {

// Fixed places, no heap: the handler reads them at any moment. A place is
// in use only once its name is whole.
constexpr int kPlaces = 4;
struct Place {
    char name[PATH_MAX];
    int directory;
    pid_t owner;
};
Place gPlaces[kPlaces];
volatile sig_atomic_t gInUse[kPlaces];

int remember(int directory, const std::string& name) {
    if (name.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kPlaces; ++i) {
        if (gInUse[i])
            continue;
        std::memcpy(gPlaces[i].name, name.c_str(), name.size() + 1);
        gPlaces[i].directory = directory;
        gPlaces[i].owner = getpid();
        gInUse[i] = 1;
        return i;
    }
    return -1;
}

// Six characters no other program can guess in time to claim the name.
void appendRandom(std::string& name, unsigned attempt) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                            static_cast<unsigned long>(getpid()) * 2654435761UL ^ attempt;
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005UL + 1442695040888963407UL;
        }
    }
    for (unsigned char b : bytes)
        name += kLetters[b % (sizeof kLetters - 1)];
}

} // namespace

int createTemporary(int directory, const std::string& prefix, std::string& name, int& place) {
    place = -1;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix;
        appendRandom(candidate, attempt);
        // A signal that comes between the file's making and its record
        // waits until the record is there.
        FatalSignalsHeld held;
        int fd = openat(directory, candidate.c_str(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        name = candidate;
        place = remember(directory, candidate);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

void forgetTemporary(int place) {
    if (place >= 0 && place < kPlaces)
        gInUse[place] = 0;
}

void removeTemporaries() {
    const pid_t self = getpid();
    for (int i = 0; i < kPlaces; ++i) {
        if (gInUse[i] && gPlaces[i].owner == self) {
            unlinkat(gPlaces[i].directory, gPlaces[i].name, 0);
            gInUse[i] = 0;
        }
    }
}

} // namespace host

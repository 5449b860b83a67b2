#include "platform/host/temporary_files.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace host {

namespace {

// Fixed places, no heap: the handler reads them at any moment. A place is
// in use only once its name is whole.
constexpr int kPlaces = 4;
char gNames[kPlaces][PATH_MAX];
volatile sig_atomic_t gInUse[kPlaces];
volatile pid_t gOwner[kPlaces];

} // namespace

int rememberTemporary(const char* path) {
    if (std::strlen(path) >= PATH_MAX)
        return -1;
    for (int i = 0; i < kPlaces; ++i) {
        if (gInUse[i])
            continue;
        std::strcpy(gNames[i], path);
        gOwner[i] = getpid();
        gInUse[i] = 1;
        return i;
    }
    return -1;
}

void forgetTemporary(int place) {
    if (place >= 0 && place < kPlaces)
        gInUse[place] = 0;
}

void removeTemporaries() {
    const pid_t self = getpid();
    for (int i = 0; i < kPlaces; ++i) {
        if (gInUse[i] && gOwner[i] == self) {
            unlink(gNames[i]);
            gInUse[i] = 0;
        }
    }
}

} // namespace host

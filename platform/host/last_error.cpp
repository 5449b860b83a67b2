#include "platform/dos.h"

#include <cerrno>
#include <cstring>

Text lastFileError() {
    Text t;
    t.append(errno != 0 ? std::strerror(errno) : "unknown error");
    return t;
}

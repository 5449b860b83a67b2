#include "platform/posix/files/host_files.h"

#include <cerrno>
#include <cstring>

namespace host {

Text lastFileError() {
    Text t;
    t.append(errno != 0 ? std::strerror(errno) : "unknown error");
    return t;
}

} // namespace host

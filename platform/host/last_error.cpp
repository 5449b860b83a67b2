/*
 * Words the last file failure: errno's message, or the stored reason while errno is 0.
 */
#include "platform/dos.h"
#include "platform/host/file_reason.h"

#include <cerrno>
#include <cstring>

namespace {

const char* gReason = nullptr;

} // namespace

void host::failWithReason(const char* reason) {
    // Kept by pointer, so the string must outlive it.
    gReason = reason;
    errno = 0;
}

Text lastFileError() {
    Text t;
    if (errno == 0 && gReason != nullptr)
        t.append(gReason);
    else
        t.append(errno != 0 ? std::strerror(errno) : "unknown error");
    return t;
}

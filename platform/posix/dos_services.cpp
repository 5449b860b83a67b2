// The DOS services on the POSIX tree. startPlatform and endProgram belong to
// the terminal side.
#include "platform/dos.h"
#include "platform/posix/files/host_files.h"
#include "platform/posix/posix_internal.h"

#include <string>

namespace posix {

namespace {

// The vector is borrowed and no string is copied, so it must stay valid for as long as
// commandTail, argumentsLeftOut or loadOwnImage may be called.
struct Arguments {
    int count = 0;
    char** values = nullptr;
};

// The static is built on first use, so a call made before rememberArguments sees a count of 0 and
// a null vector.
Arguments& arguments() {
    static Arguments a;
    return a;
}

} // namespace

void rememberArguments(int argumentCount, char** argumentValues) {
    arguments() = Arguments{argumentCount, argumentValues};
}

} // namespace posix

Text commandTail() {
    const posix::Arguments& a = posix::arguments();
    return host::commandTailFrom(a.count, a.values);
}

// Repeats commandTail's conversion over the same arguments and drops the text, keeping only the
// number handed back through the pointer.
int16_t argumentsLeftOut() {
    const posix::Arguments& a = posix::arguments();
    int16_t leftOut = 0;
    host::commandTailFrom(a.count, a.values, &leftOut);
    return leftOut;
}

Text findFirst(const Text& pattern) {
    return host::findFirst(pattern);
}
Text findNext() {
    return host::findNext();
}
Text currentDirectory() {
    return host::currentDirectory();
}

int16_t openReadWrite(const Text& name) {
    return host::openReadWrite(name);
}
uint32_t fileLength(int16_t handle) {
    return host::fileLength(handle);
}
uint16_t readBytes(int16_t handle, uint8_t* buffer, uint16_t count) {
    return host::readBytes(handle, buffer, count);
}
bool writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count) {
    return host::writeBytes(handle, position, bytes, count);
}
bool closeAll() {
    return host::closeAll();
}
Text lastFileError() {
    return host::lastFileError();
}

// The image lies beside the executable, whatever the working directory.
bool loadOwnImage(uint8_t* buffer, uint16_t size) {
    const posix::Arguments& a = posix::arguments();
    // argv[0] is read only when there is one; otherwise a null pointer is passed as the fallback.
    std::string directory =
        host::executableDirectory(a.count > 0 && a.values != nullptr ? a.values[0] : nullptr);
    // With an empty directory the path would be a bare vesk.com, looked up in the working
    // directory.
    if (directory.empty())
        return false;
    return host::loadExactFile((directory + "vesk.com").c_str(), buffer, size);
}

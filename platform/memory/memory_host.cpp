// The calls of platform/dos.h whose answers a test chooses: the command
// tail, the directory shown, the own image and failing writes. The rest of
// the file calls are the host's own.
#include "platform/dos.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/memory/memory_state.h"

#include <cerrno>
#include <cstring>

namespace memory {

void setCommandTail(const std::string& tail) {
    state().tail = tail;
}
void setArgumentsLeftOut(int16_t count) {
    state().argumentsLeftOut = count;
}
void setOwnImage(const std::vector<uint8_t>& image) {
    state().ownImage = image;
}
void setCurrentDirectory(const std::string& directory) {
    state().directory = directory;
}
void failCurrentDirectory(bool fail) {
    state().directoryFails = fail;
}
void failWrites(bool fail) {
    state().writesFail = fail;
}

} // namespace memory

using memory::state;

Text commandTail() {
    // The tail a program is started with has no blanks before its first word.
    const std::string& tail = state().tail;
    std::size_t first = tail.find_first_not_of(" \t");
    return host::textOfBytes(first == std::string::npos ? std::string() : tail.substr(first));
}

int16_t argumentsLeftOut() {
    return state().argumentsLeftOut;
}

bool loadOwnImage(uint8_t* buffer, uint16_t size) {
    const std::vector<uint8_t>& image = state().ownImage;
    if (image.size() != size)
        return false;
    std::memcpy(buffer, image.data(), size);
    return true;
}

Text currentDirectory() {
    if (state().directoryFails)
        return Text{};
    if (!state().directory.empty())
        return host::textOfBytes(state().directory);
    return host::currentDirectory();
}

bool writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count) {
    if (state().writesFail) {
        errno = EIO;
        return false;
    }
    return host::writeBytes(handle, position, bytes, count);
}

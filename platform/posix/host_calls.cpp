// The calls of platform/dos.h that a real run answers as the host does.
#include "platform/dos.h"
#include "platform/host/host.h"

Text commandTail() {
    return host::commandTail();
}
int16_t argumentsLeftOut() {
    return host::argumentsLeftOut();
}
bool loadOwnImage(uint8_t* buffer, uint16_t size) {
    return host::loadOwnImage(buffer, size);
}
Text currentDirectory() {
    return host::currentDirectory();
}
bool writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count) {
    return host::writeBytes(handle, position, bytes, count);
}

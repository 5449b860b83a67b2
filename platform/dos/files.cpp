// Files through DOS handles.
#include "platform/dos.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/text_buffer.h"

namespace {

// Both programs hold one file at a time; a few slots leave room.
constexpr int16_t kOpenLimit = 4;

// lastError keeps the latest failure; a call that succeeds does not clear it.
struct OpenFiles {
    uint16_t handles[kOpenLimit]; // 0: a free slot
    uint16_t lastError;
};
OpenFiles files;

// Handle 0 is what a failed openReadWrite returns, so it is refused without touching lastError,
// which still tells why the open failed. An unknown handle sets error 6 instead.
bool isOpen(int16_t handle) {
    if (handle == 0)
        return false;
    for (int16_t i = 0; i < kOpenLimit; ++i)
        if (files.handles[i] == static_cast<uint16_t>(handle))
            return true;
    files.lastError = 6;
    return false;
}

// Carry clear; else the error code is kept for lastFileError.
bool fileCall(DosRegisters& r) {
    if (callDos(r))
        return true;
    files.lastError = r.ax;
    return false;
}

// `method` is DOS's origin: 0 the start, 1 the current position, 2 the end. The offset is split
// over CX and DX, so 12345h goes as CX = 1 and DX = 2345h; the new position comes back in DX:AX.
bool seek(int16_t handle, uint8_t method, uint32_t offset, uint32_t* position) {
    DosRegisters r{};
    r.ax = static_cast<uint16_t>(0x4200 | method);
    r.bx = static_cast<uint16_t>(handle);
    r.cx = static_cast<uint16_t>(offset >> 16);
    r.dx = static_cast<uint16_t>(offset);
    if (!fileCall(r))
        return false;
    if (position != nullptr)
        *position = static_cast<uint32_t>(r.dx) << 16 | r.ax;
    return true;
}

} // namespace

int16_t openReadWrite(const Text& name) {
    int16_t slot = 0;
    // The slot is found before DOS opens anything, so closeAll knows of each handle opened here.
    while (slot < kOpenLimit && files.handles[slot] != 0)
        ++slot;
    if (slot == kOpenLimit) {
        files.lastError = 4;
        return 0;
    }
    Asciiz path = asciizOf(name);
    DosRegisters r{};
    r.ax = 0x3D02;
    r.dx = nearAddress(path.bytes);
    if (!fileCall(r))
        return 0;
    files.handles[slot] = r.ax;
    return static_cast<int16_t>(r.ax);
}

uint32_t fileLength(int16_t handle) {
    uint32_t here = 0;
    uint32_t length = 0;
    // The length is the position at the end of the file; the old position is noted first and
    // restored after. A failure gives 0, just as an empty file does.
    if (!isOpen(handle) || !seek(handle, 1, 0, &here) || !seek(handle, 2, 0, &length) ||
        !seek(handle, 0, here, nullptr))
        return 0;
    return length;
}

// Gives the bytes actually read, fewer than `count` near the end of the file; 0 means the end or
// an error.
uint16_t readBytes(int16_t handle, uint8_t* buffer, uint16_t count) {
    if (!isOpen(handle))
        return 0;
    DosRegisters r{};
    r.ax = 0x3F00;
    r.bx = static_cast<uint16_t>(handle);
    r.cx = count;
    r.dx = nearAddress(buffer);
    return fileCall(r) ? r.ax : 0;
}

// One program at a time: nobody else saves.
SaveLock lockForSave(int16_t handle) {
    return isOpen(handle) ? saveLockHeld : saveLockFailed;
}

// One program at a time: the file is as it was read.
uint16_t rereadBytes(int16_t handle, uint8_t* buffer, uint16_t count) {
    if (!isOpen(handle) || !seek(handle, 0, 0, nullptr))
        return 0;
    return readBytes(handle, buffer, count);
}

bool writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count) {
    // Positions count from 1, so 1 writes at offset 0. Position 0 is refused before the
    // subtraction could wrap round.
    if (!isOpen(handle) || position < 1 || !seek(handle, 0, position - 1, nullptr))
        return false;
    DosRegisters r{};
    r.ax = 0x4000;
    r.bx = static_cast<uint16_t>(handle);
    r.cx = count;
    r.dx = nearAddress(bytes);
    if (!fileCall(r))
        return false;
    // DOS reports a full disk with carry clear and a smaller count in AX, so fileCall alone would
    // not notice it.
    if (r.ax != count) {
        files.lastError = kDiskFull;
        return false;
    }
    return true;
}

bool closeAll() {
    bool closed = true;
    for (int16_t i = 0; i < kOpenLimit; ++i) {
        if (files.handles[i] == 0)
            continue;
        DosRegisters r{};
        r.ax = 0x3E00;
        r.bx = files.handles[i];
        // fileCall stands first so that the remaining files are still closed after one has failed.
        closed = fileCall(r) && closed;
        files.handles[i] = 0;
    }
    return closed;
}

Text lastFileError() {
    return dosErrorText(files.lastError);
}

// DOS names have no letter case: the name itself is the whole rule.
bool imageFileName(Text& name) {
    name = textOf("vesk.com");
    return true;
}

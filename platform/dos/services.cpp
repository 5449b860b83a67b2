// The DOS services of the program itself: memory, command tail, search,
// current directory, the end, and the rules in its own image.
#include "common/directory_form.h"
#include "common/patch_layout.h"
#include "platform/dos.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/text_buffer.h"
#include "platform/dos/usage/usage.h"

namespace {

// The search area 4Eh and 4Fh fill: the name lies at offset 1Eh.
struct SearchArea {
    uint8_t bytes[43];
};
SearchArea searchArea;

void useSearchArea() {
    DosRegisters r{};
    r.ax = 0x1A00;
    r.dx = nearAddress(searchArea.bytes);
    dosInterrupt(r);
}

Text foundName(bool found) {
    if (!found)
        return Text{};
    return textOfAsciiz(reinterpret_cast<const char*>(searchArea.bytes + 0x1E), 13);
}

// A .COM's one segment begins with its program segment prefix.
const uint8_t* prefixByte(uint16_t offset) {
    return reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(offset));
}

} // namespace

void startPlatform(int, char**) {
    // Keep the one segment of a .COM, so that an interpreter can be loaded.
    DosRegisters r{};
    r.ax = 0x4A00;
    r.bx = 0x1000;
    r.es = ownSegment();
    dosInterrupt(r);
    // "/?" and nothing else, after the blanks DOS leaves before it.
    const uint8_t* tail = prefixByte(kTailCount);
    uint8_t i = 1;
    while (i <= tail[0] && tail[i] == ' ')
        ++i;
    if (tail[0] == i + 1 && tail[i] == '/' && tail[i + 1] == '?') {
        r.ax = 0x0900;
        r.dx = nearAddress(kUsage);
        dosInterrupt(r);
        endProgram(0);
    }
    installHandlers();
}

Text commandTail() {
    uint8_t count = *prefixByte(kTailCount);
    const uint8_t* text = prefixByte(kTailCount + 1);
    uint8_t i = 0;
    while (i < count && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    Text tail;
    for (; i < count; ++i)
        tail.append(text[i]);
    return tail;
}

// The tail is the text as typed.
int16_t argumentsLeftOut() {
    return 0;
}

Text findFirst(const Text& pattern) {
    useSearchArea();
    Asciiz name = asciizOf(pattern);
    DosRegisters r{};
    r.ax = 0x4E00;
    r.cx = 0;
    r.dx = nearAddress(name.bytes);
    return foundName(callDos(r));
}

Text findNext() {
    useSearchArea();
    DosRegisters r{};
    r.ax = 0x4F00;
    return foundName(callDos(r));
}

// DOS writes at most 64 bytes for 47h, but DOSBox keeps longer paths and
// writes up to 80.
constexpr int16_t kPathRoom = 128;

Text currentDirectory() {
    DosRegisters r{};
    r.ax = 0x1900;
    dosInterrupt(r);
    uint8_t drive = static_cast<uint8_t>('A' + (r.ax & 0xFF));
    char path[kPathRoom];
    path[kPathRoom - 1] = '\0';
    r.ax = 0x4700;
    r.dx = 0;
    r.si = nearAddress(path);
    Text directory;
    if (callDos(r))
        appendDirectoryForm(directory, drive, path, true);
    return directory;
}

void endProgram(uint8_t exitCode) {
    DosRegisters r{};
    r.ax = static_cast<uint16_t>(0x4C00 | exitCode);
    dosInterrupt(r);
    __builtin_unreachable();
}

// DOS loaded the file whole, and the start-up code of vesk.com kept its two
// rule windows, one after the other, after the program (see vesk.ld): they
// go to their places, the rest of the buffer is zero.
extern "C" const uint8_t __own_rules[];

bool loadOwnImage(uint8_t* buffer, uint16_t size) {
    if (size != static_cast<uint16_t>(kImageSize))
        return false;
    for (uint16_t i = 0; i < size; ++i)
        buffer[i] = 0;
    const uint8_t* kept = __own_rules;
    for (int16_t i = 0; i < kColourWindow.length; ++i)
        buffer[kColourWindow.from + i] = *kept++;
    for (int16_t i = 0; i < kTypeTextWindow.length; ++i)
        buffer[kTypeTextWindow.from + i] = *kept++;
    return true;
}

// The screen and the keyboard through the PC's BIOS and video memory.
#include "platform/screen.h"
#include "platform/dos/interrupts.h"

namespace {

constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kMonochromeSegment = 0xB000;
constexpr uint16_t kCgaStatusPort = 0x3DA;

uint16_t videoCall(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    DosRegisters r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    videoInterrupt(r);
    return r.ax;
}

// The page stays in BH, with BL zero, ready to be passed on as BX.
uint16_t activePage() {
    DosRegisters r{};
    r.ax = 0x0F00;
    videoInterrupt(r);
    return static_cast<uint16_t>(r.bx & 0xFF00);
}

// Cursor position (DX) and shape (CX) of the active page.
DosRegisters cursorState() {
    DosRegisters r{};
    r.ax = 0x0300;
    r.bx = activePage();
    videoInterrupt(r);
    return r;
}

void moveCursor(uint16_t position) {
    videoCall(0x0200, activePage(), 0, position);
}

// Rows and columns count from 1 here and from 0 in the BIOS, which takes the row in the high byte:
// row 2, column 5 is 0104h.
uint16_t positionOf(int16_t row, int16_t column) {
    return static_cast<uint16_t>(((row - 1) << 8) | ((column - 1) & 0xFF));
}

// Only an EGA or VGA answers the information call.
bool egaAnswers() {
    DosRegisters r{};
    r.ax = 0x1200;
    r.bx = 0x0010;
    videoInterrupt(r);
    // A BIOS without this call leaves the 10h in BL; an EGA or VGA replaces it with its memory
    // size.
    return (r.bx & 0xFF) != 0x10;
}

struct Video {
    uint16_t segment; // 0 until the first write
    bool waitRetrace; // a CGA shows snow when written outside its retrace
};
Video video;

void decideVideo() {
    // The word at 63h is the display controller's port, 3B4h for monochrome and 3D4h for colour,
    // so its low byte tells them apart.
    video.segment = peekByte(kBiosSegment, 0x63) == 0xB4 ? kMonochromeSegment : kColourSegment;
    video.waitRetrace = video.segment == kColourSegment && !egaAnswers();
}

void storeCell(uint16_t offset, uint16_t cell) {
    if (!video.waitRetrace) {
        pokeWord(video.segment, offset, cell);
        return;
    }
    // Bit 0 of the status port is set during retrace. The first loop lets a retrace already under
    // way pass and the second waits for the next to begin, so the write gets a whole one.
    // Interrupts are off so that no handler uses up that time.
    asm volatile("cli\n"
                 "1:\tinb %%dx, %%al\n\ttestb $1, %%al\n\tjnz 1b\n"
                 "2:\tinb %%dx, %%al\n\ttestb $1, %%al\n\tjz 2b\n"
                 "\tmovw %w0, %%fs\n"
                 "\tmovw %w2, %%fs:(%1)\n"
                 "\tsti"
                 :
                 : "r"(video.segment), "r"(static_cast<uint32_t>(offset)), "r"(cell),
                   "d"(kCgaStatusPort)
                 : "al", "memory");
}

void writeHandle(uint16_t handle, const uint8_t* bytes, uint16_t count) {
    DosRegisters r{};
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = count;
    r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(bytes));
    dosInterrupt(r);
}

void writeStandardOutput(const uint8_t* bytes, uint16_t count) {
    writeHandle(1, bytes, count);
}

} // namespace

void printError(const Text& line) {
    Text withEnd = line;
    withEnd.append("\r\n");
    writeHandle(2, withEnd.bytes, static_cast<uint16_t>(withEnd.length()));
}

CursorPosition readCursor() {
    uint16_t position = cursorState().dx;
    return CursorPosition{static_cast<int16_t>((position >> 8) + 1),
                          static_cast<int16_t>((position & 0xFF) + 1)};
}

// The BIOS reads only the cell under the cursor, so the cursor is moved there and put back
// afterwards. The character comes in the low byte and the attribute in the high byte.
uint8_t readCell(int16_t row, int16_t column, int16_t which) {
    DosRegisters saved = cursorState();
    moveCursor(positionOf(row, column));
    uint16_t cell = videoCall(0x0800, activePage());
    moveCursor(saved.dx);
    videoCall(0x0100, 0, saved.cx);
    return static_cast<uint8_t>(which == kCellCharacter ? cell : cell >> 8);
}

void placeCursor(int16_t row, int16_t column, int16_t show) {
    uint16_t shape = cursorState().cx;
    // Bit 13 of the shape hides the cursor; the other bits, its first and last scan lines, are
    // kept.
    shape = show == kCursorShown ? (shape & ~0x2000) : (shape | 0x2000);
    videoCall(0x0100, 0, shape);
    moveCursor(positionOf(row, column));
}

void showCursor() {
    videoCall(0x0100, 0, cursorState().cx & 0x1FFF);
}

namespace {

// Rows on the screen: 25, or what an EGA or VGA BIOS keeps.
int16_t screenRows() {
    // The BIOS keeps the number of rows less one: 24 means 25 rows.
    return egaAnswers() ? static_cast<int16_t>(peekByte(kBiosSegment, 0x84) + 1) : 25;
}

} // namespace

void clearScreen() {
    uint16_t columns = videoCall(0x0F00) >> 8;
    uint16_t corner = static_cast<uint16_t>(((screenRows() - 1) << 8) | ((columns - 1) & 0xFF));
    // Scrolling by 0 lines blanks the whole window from the top left (CX = 0) to `corner`, which
    // is 184Fh for 80 by 25. It leaves the cursor where it was, hence the move after it.
    videoCall(0x0600, kLightGrey << 8, 0, corner); // BH: the blanks' attribute
    moveCursor(0);
}

void writeAt(const Text& text, int16_t row, int16_t column, int16_t attribute) {
    if (video.segment == 0)
        decideVideo();
    // A cell takes two bytes, the character and then its attribute: row 2, column 3 lies at
    // (kScreenColumns + 2) * 2.
    uint16_t offset = static_cast<uint16_t>(((row - 1) * kScreenColumns + (column - 1)) * 2);
    for (int16_t i = 0; i < text.length(); ++i, offset += 2)
        storeCell(offset, static_cast<uint16_t>(attribute << 8 | text.bytes[i]));
}

void printText(const Text& text) {
    writeStandardOutput(text.bytes, static_cast<uint16_t>(text.length()));
}

void printLine(const Text& text) {
    printText(text);
    static const uint8_t kLineEnd[] = {'\r', '\n'};
    writeStandardOutput(kLineEnd, 2);
}

void printNumber(int16_t n) {
    Text digits;
    appendDecimal(digits, n);
    digits.append(' ');
    printText(digits);
}

KeyEvent readKey() {
    DosRegisters r{};
    // Function 01h only looks at the next key and sets the zero flag when there is none. Function
    // 00h takes the key out but would wait for one, so it is called only after a key was seen.
    r.ax = 0x0100;
    keyboardInterrupt(r);
    if ((r.flags & kZeroFlag) != 0)
        return KeyEvent{keyNone, 0};
    r.ax = 0x0000;
    keyboardInterrupt(r);
    uint8_t character = static_cast<uint8_t>(r.ax);
    // A key without a character, such as an arrow, has 0 in the low byte and is told by its scan
    // code in the high byte.
    if (character != 0)
        return KeyEvent{keyCharacter, character};
    return KeyEvent{keyExtended, static_cast<uint8_t>(r.ax >> 8)};
}

// The BIOS answers at once.
KeyEvent pollKey() {
    return readKey();
}

Text readLine() {
    // Limit, count, then the characters and the CR.
    uint8_t buffer[2 + 256];
    // The limit includes the CR, so at most 254 characters come back; the count DOS puts in
    // buffer[1] leaves the CR out.
    buffer[0] = 255;
    buffer[1] = 0;
    DosRegisters r{};
    r.ax = 0x0A00;
    r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(buffer));
    dosInterrupt(r);
    Text line;
    for (uint8_t i = 0; i < buffer[1]; ++i)
        line.append(buffer[2 + i]);
    return line;
}

// The text screen and the keyboard, as a PC's BIOS gives them.
// Rows and columns are counted from 1; a cell is a CP437 character and an
// attribute byte (foreground bits 0-3, background 4-6, blink 7).
#pragma once

#include "common/attribute.h"
#include "common/text.h"

constexpr int16_t kScreenColumns = 80;

struct CursorPosition {
    int16_t row;
    int16_t column;
};

enum KeyKind : uint8_t {
    keyNone,      // nothing waiting
    keyCharacter, // `code` is the character, 1 to 255
    keyExtended,  // `code` is the PC scan code
    keyInputEnded // the keyboard is gone for good (end of input, hang-up)
};

struct KeyEvent {
    KeyKind kind;
    uint8_t code;
};

// Scan codes of the extended keys the programs act on.
enum ScanCode : uint8_t {
    scanAltU = 22,
    scanAltJ = 36,
    scanHome = 71,
    scanUp = 72,
    scanPgUp = 73,
    scanLeft = 75,
    scanRight = 77,
    scanEnd = 79,
    scanDown = 80,
    scanPgDn = 81,
    scanIns = 82,
    scanDel = 83,
};

// Character codes of the keys the programs act on.
enum KeyCharacter : uint8_t {
    charBackspace = 8,
    charEnter = 13,
    charEscape = 27,
};

// readCell's `which`.
constexpr int16_t kCellCharacter = 0;
constexpr int16_t kCellAttribute = 1;
// placeCursor's `show`.
constexpr int16_t kCursorShown = 1;

CursorPosition readCursor();
// which = 0 (kCellCharacter): the character code; otherwise the attribute.
// The cursor stays.
uint8_t readCell(int16_t row, int16_t column, int16_t which);
// show = 1 (kCursorShown) makes the cursor visible, any other value hides
// it. No range check.
void placeCursor(int16_t row, int16_t column, int16_t show = kCursorShown);
void showCursor();
// Every cell blank in kLightGrey, cursor to (1, 1).
void clearScreen();
// Straight into the cells with one attribute; the cursor does not move.
void writeAt(const Text& text, int16_t row, int16_t column, int16_t attribute);
// Console output at the cursor: cells keep their attribute, wraps after
// column 80, a line end on the bottom row scrolls the screen up.
void printText(const Text& text);
void printLine(const Text& text);
// Decimal digits, "-" before a negative number, then one space.
void printNumber(int16_t n);
// The next key, or keyNone. A backend may wait for a key first: the BIOS
// answers at once, the POSIX one sleeps until a key or a signal (a resize)
// comes, so an idle program uses no processor time. keyNone means "look
// again", never that the keyboard is gone (that is keyInputEnded).
KeyEvent readKey();
// A key already there, else keyNone at once, without waiting as readKey
// may: for a program that waits for something else meanwhile.
KeyEvent pollKey();
// Asks readKey until a key comes or the keyboard is gone: never keyNone.
// What to do when it is gone (keyInputEnded) is the caller's way out.
inline KeyEvent awaitKey() {
    for (;;) {
        KeyEvent key = readKey();
        if (key.kind != keyNone)
            return key;
    }
}
// Up to 254 characters with echo and line editing; Enter echoes a carriage
// return only.
Text readLine();

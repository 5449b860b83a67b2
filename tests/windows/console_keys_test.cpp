// Console key records as BIOS keys: what tmux cannot send through wine's
// tty console (AltGr, Alt and keypad digits, a record without a scan code,
// a key release) besides the keys it can. Run under wine.
#include "platform/windows/console_keys.h"

#include <cstdio>

namespace {

// One row: the fields of a console record, then the key expected from it. The rows don't depend on
// each other, so new ones can go anywhere in the table.
struct Case {
    const char* what;
    BOOL down;
    WORD virtualKey;
    // Zero for a record that carries no scan code. The Alt-U row with zero still expects scanAltU,
    // so the virtual key alone has to be enough there.
    WORD scan;
    // A single UTF-16 unit, zero where the key gives no character. Half a surrogate pair fits
    // here, and its row expects no key.
    wchar_t character;
    DWORD state;
    KeyKind kind; // keyNone: no key at all
    // For keyExtended the code of the key, for keyCharacter a byte of the PC set: U+00E9 is
    // expected as 130. Not compared when kind is keyNone.
    uint8_t code;
};

constexpr DWORD kAlt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl. Right Alt without Ctrl counts as
// plain Alt, as the Alt-J row expects.
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

// A release gives no key, with one exception: letting go of VK_MENU with a character in the record
// delivers what was typed on the keypad, so 0x00E9 gives 130 and a zero character gives nothing.
const Case kCases[] = {
    {"Alt-U", TRUE, 'U', 0x16, L'u', kAlt, keyExtended, scanAltU},
    {"Alt-J by right Alt, capital", TRUE, 'J', 0x24, L'J', RIGHT_ALT_PRESSED | SHIFT_PRESSED,
     keyExtended, scanAltJ},
    {"Alt-U without a scan code", TRUE, 'U', 0, L'u', kAlt, keyExtended, scanAltU},
    {"AltGr-Q types @", TRUE, 'Q', 0x10, L'@', kAltGr, keyCharacter, '@'},
    {"AltGr-E types the euro sign, which has no PC glyph", TRUE, 'E', 0x12, 0x20AC, kAltGr, keyNone,
     0},
    {"Ctrl-Alt-U is no Alt key", TRUE, 'U', 0x16, 0, LEFT_CTRL_PRESSED | kAlt, keyNone, 0},
    {"Alt-1 is no key of the programs", TRUE, '1', 0x02, L'1', kAlt, keyNone, 0},
    {"Up without ENHANCED_KEY", TRUE, VK_UP, 0x48, 0, 0, keyExtended, scanUp},
    {"Up on the arrow block", TRUE, VK_UP, 0x48, 0, ENHANCED_KEY, keyExtended, scanUp},
    {"keypad 1 without NumLock is End", TRUE, VK_END, 0x4F, 0, 0, keyExtended, scanEnd},
    {"Home", TRUE, VK_HOME, 0x47, 0, ENHANCED_KEY, keyExtended, scanHome},
    {"PgUp", TRUE, VK_PRIOR, 0x49, 0, 0, keyExtended, scanPgUp},
    {"PgDn", TRUE, VK_NEXT, 0x51, 0, 0, keyExtended, scanPgDn},
    {"Left", TRUE, VK_LEFT, 0x4B, 0, 0, keyExtended, scanLeft},
    {"Right", TRUE, VK_RIGHT, 0x4D, 0, 0, keyExtended, scanRight},
    {"Down", TRUE, VK_DOWN, 0x50, 0, 0, keyExtended, scanDown},
    {"Ins", TRUE, VK_INSERT, 0x52, 0, 0, keyExtended, scanIns},
    {"Del with its character", TRUE, VK_DELETE, 0x53, 0x7F, 0, keyExtended, scanDel},
    {"F1", TRUE, VK_F1, 0x3B, 0, 0, keyExtended, 59},
    {"F10", TRUE, VK_F10, 0x44, 0, 0, keyExtended, 68},
    {"F12", TRUE, VK_F12, 0x58, 0, 0, keyExtended, 134},
    {"Esc as wine gives it", TRUE, VK_ESCAPE, 0x01, 0, 0, keyCharacter, 27},
    {"Esc as Windows gives it", TRUE, VK_ESCAPE, 0x01, 0x1B, 0, keyCharacter, 27},
    {"Enter", TRUE, VK_RETURN, 0x1C, L'\r', 0, keyCharacter, 13},
    {"Backspace", TRUE, VK_BACK, 0x0E, 8, 0, keyCharacter, 8},
    {"Ctrl-C is a key at the prompt", TRUE, 'C', 0x2E, 3, LEFT_CTRL_PRESSED, keyCharacter, 3},
    {"Ctrl-Break is the console's signal", TRUE, VK_CANCEL, 0x46, 3, LEFT_CTRL_PRESSED, keyNone, 0},
    {"e acute in the PC set", TRUE, 0xDE, 0x28, 0x00E9, 0, keyCharacter, 130},
    {"a box line in the PC set", TRUE, 0, 0, 0x2502, 0, keyCharacter, 179},
    {"half a surrogate pair", TRUE, 0, 0, 0xD83D, 0, keyNone, 0},
    {"Shift alone", TRUE, VK_SHIFT, 0x2A, 0, SHIFT_PRESSED, keyNone, 0},
    {"a release", FALSE, 'A', 0x1E, L'a', 0, keyNone, 0},
    {"Alt and keypad 0233 let go", FALSE, VK_MENU, 0x38, 0x00E9, 0, keyCharacter, 130},
    {"Alt let go alone", FALSE, VK_MENU, 0x38, 0, 0, keyNone, 0},
};

} // namespace

int main() {
    int failed = 0;
    for (const Case& c : kCases) {
        KEY_EVENT_RECORD record = {};
        record.bKeyDown = c.down;
        record.wRepeatCount = 1;
        record.wVirtualKeyCode = c.virtualKey;
        record.wVirtualScanCode = c.scan;
        record.uChar.UnicodeChar = c.character;
        record.dwControlKeyState = c.state;
        // Set beforehand so that the failure line has definite values to print even if the call
        // leaves the key untouched.
        KeyEvent key{keyNone, 0};
        const bool given = windows::keyOfRecord(record, key);
        // Where no key is expected only the return value counts, and whatever is left in the key
        // is ignored. Otherwise the call must return true and both kind and code must match.
        const bool right =
            c.kind == keyNone ? !given : given && key.kind == c.kind && key.code == c.code;
        if (!right) {
            std::printf("FAIL %s: gave %s kind %d code %d\n", c.what, given ? "a key" : "nothing",
                        key.kind, key.code);
            // The loop goes on after a failure, so one run reports every wrong row.
            ++failed;
        }
    }
    // Printed on success too. The total comes from the table's size and follows added rows.
    std::printf("%d of %d key records wrong\n", failed,
                static_cast<int>(sizeof kCases / sizeof kCases[0]));
    return failed == 0 ? 0 : 1;
}

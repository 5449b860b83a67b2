// The keyboard from the console's input records, as the BIOS gives keys:
// characters in the PC set, extended keys by scan code.
#include "platform/windows/console_keys.h"
#include "platform/cells/line_input.h"
#include "platform/host/cp437.h"
#include "platform/screen.h"
#include "platform/windows/console.h"

namespace windows {

namespace {

// The extended keys by virtual-key code, which every console gives alike
// (wine's leaves ENHANCED_KEY off the arrows; the keypad's keys without
// NumLock are the same codes).
struct ExtendedKey {
    WORD virtualKey;
    uint8_t scan;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {VK_HOME, scanHome},   {VK_UP, scanUp},      {VK_PRIOR, scanPgUp}, {VK_LEFT, scanLeft},
    {VK_RIGHT, scanRight}, {VK_END, scanEnd},    {VK_DOWN, scanDown},  {VK_NEXT, scanPgDn},
    {VK_INSERT, scanIns},  {VK_DELETE, scanDel}, {VK_F11, 133},        {VK_F12, 134},
};

bool extendedScan(WORD virtualKey, uint8_t& scan) {
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10) {
        scan = static_cast<uint8_t>(59 + (virtualKey - VK_F1));
        return true;
    }
    for (const ExtendedKey& key : kExtendedKeys)
        if (key.virtualKey == virtualKey) {
            scan = key.scan;
            return true;
        }
    return false;
}

} // namespace

bool keyOfRecord(const KEY_EVENT_RECORD& record, KeyEvent& key) {
    const WORD virtualKey = record.wVirtualKeyCode;
    const WCHAR character = record.uChar.UnicodeChar;
    if (!record.bKeyDown) {
        // A character typed as Alt and keypad digits comes with Alt's release.
        if (virtualKey != VK_MENU || character == 0)
            return false;
    } else {
        const DWORD state = record.dwControlKeyState;
        // AltGr arrives as right Alt with left Ctrl: a character, not Alt.
        const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 &&
                         (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) == 0;
        uint8_t scan = 0;
        if (extendedScan(virtualKey, scan)) {
            key = KeyEvent{keyExtended, scan};
            return true;
        }
        if (alt && virtualKey >= 'A' && virtualKey <= 'Z') {
            // The BIOS gives Alt+letter as the letter key's scan code.
            UINT code = record.wVirtualScanCode & 0xFF;
            if (code == 0)
                code = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC) & 0xFF;
            if (code == 0)
                return false;
            key = KeyEvent{keyExtended, static_cast<uint8_t>(code)};
            return true;
        }
        // wine gives Esc without its character.
        if (virtualKey == VK_ESCAPE) {
            key = KeyEvent{keyCharacter, 27};
            return true;
        }
        // Ctrl-Break is the console's signal, whatever character comes with it;
        // Alt with any other key is an extended key the programs do not use.
        if (virtualKey == VK_CANCEL || alt)
            return false;
    }
    if (character == 0 || (character >= 0xD800 && character <= 0xDFFF))
        return false;
    const int code = host::unicodeToCp437(character);
    if (code <= 0 || code > 255)
        return false;
    key = KeyEvent{keyCharacter, static_cast<uint8_t>(code)};
    return true;
}

KeyEvent nextConsoleKey() {
    ConsoleSession& s = console();
    KeyEvent key{keyNone, 0};
    if (s.repeatsLeft > 0) {
        --s.repeatsLeft;
        keyOfRecord(s.repeating, key);
        return key;
    }
    INPUT_RECORD record;
    DWORD count = 0;
    // Waits for the next record: an idle program uses no processor time.
    if (!ReadConsoleInputW(s.input, &record, 1, &count))
        return KeyEvent{keyInputEnded, 0};
    if (count == 0)
        return key;
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        followWindow();
        return key;
    }
    if (record.EventType != KEY_EVENT || !keyOfRecord(record.Event.KeyEvent, key))
        return key;
    if (record.Event.KeyEvent.bKeyDown && record.Event.KeyEvent.wRepeatCount > 1) {
        s.repeating = record.Event.KeyEvent;
        s.repeatsLeft = static_cast<WORD>(record.Event.KeyEvent.wRepeatCount - 1);
    }
    return key;
}

} // namespace windows

KeyEvent readKey() {
    windows::renderChanges();
    return windows::nextConsoleKey();
}

KeyEvent pollKey() {
    windows::renderChanges();
    windows::ConsoleSession& s = windows::console();
    // Records already there are taken in turn until one is a key: reading
    // then never waits.
    DWORD waiting = 0;
    while (s.repeatsLeft > 0 || (GetNumberOfConsoleInputEvents(s.input, &waiting) && waiting > 0)) {
        KeyEvent key = windows::nextConsoleKey();
        if (key.kind != keyNone)
            return key;
    }
    return KeyEvent{keyNone, 0};
}

Text readLine() {
    cells::CellScreen& screen = windows::console().screen;
    Text line;
    do
        windows::renderChanges();
    while (!cells::editLine(screen, line, windows::nextConsoleKey()));
    return line;
}

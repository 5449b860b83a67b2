// One console key record as the key the BIOS would give.
#pragma once

#include "platform/screen.h"

#include <windows.h>

namespace windows {

// False for a record that is no key of the programs' (a release, Shift
// alone, a character without a PC glyph, Alt with a key but a letter).
bool keyOfRecord(const KEY_EVENT_RECORD& record, KeyEvent& key);
// The next key from the console, or keyNone after any other record.
KeyEvent nextConsoleKey();

} // namespace windows

// Waiting for a key at the keyboard.
#pragma once

#include "platform/screen.h"

// Polls until a key comes or the keyboard is gone: never keyNone. What to do
// when it is gone (keyInputEnded) is the caller's way out.
KeyEvent awaitKey();

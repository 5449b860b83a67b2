/*
 * Calls readKey again and again until it returns something other than keyNone.
 */
#include "common/await_key.h"

KeyEvent awaitKey() {
    for (;;) {
        KeyEvent key = readKey();
        if (key.kind != keyNone)
            return key;
    }
}

// A logic source that slipped a hosted header and two hosted calls in: it
// compiles with the logic's flags, and the freestanding check must name both.
#include <stdio.h>
#include <stdlib.h>

#include "platform/screen.h"

void listWithHostedCalls(int16_t count) {
    char* names = static_cast<char*>(malloc(static_cast<size_t>(count)));
    printf("%d names at %p\n", count, static_cast<void*>(names));
    clearScreen();
}

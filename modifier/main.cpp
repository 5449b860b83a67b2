/*
 * Prepares the platform first, then runs the modifier, which never returns.
 */
#include "modifier/modifier.h"
#include "platform/dos.h"

int main(int argc, char** argv) {
    startPlatform(argc, argv);
    runModifier();
}

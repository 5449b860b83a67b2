#include "lister/driver.h"
#include "platform/dos.h"

int main(int argc, char** argv) {
    startPlatform(argc, argv);
    // One instance of every record for the whole run, which never returns
    // here. Kept off the program's image: a 16-bit one has no room for it.
    RunState state;
    runProgram(state);
}

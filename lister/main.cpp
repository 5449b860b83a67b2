#include "lister/driver.h"
#include "platform/dos.h"

int main(int argc, char** argv) {
    startPlatform(argc, argv);
    // One instance of every record for the whole run.
    static RunState state;
    runProgram(state);
}

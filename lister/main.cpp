#include "lister/driver.h"
#include "platform/dos.h"

namespace {
// One instance of every record for the whole run. Static storage, all
// zero at the start: it costs the DOS image nothing, and the 16-bit code
// reaches it by plain 16-bit addresses instead of long offsets from the stack.
RunState state;
} // namespace

int main(int argc, char** argv) {
    startPlatform(argc, argv);
    runProgram(state); // never returns
}

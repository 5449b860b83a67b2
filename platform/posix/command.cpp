#include "platform/dos.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"
#include "platform/posix/command_runner.h"
#include "platform/posix/terminal.h"
#include "platform/screen.h"

uint8_t runCommand(const Text& command) {
    host::LocaleText locale;
    std::string line = locale.fromPc(host::bytesOf(command));
    std::string interpreter = posix::commandInterpreter();
    posix::suspendTerminal();
    posix::InterpreterRun run = posix::runInterpreter(interpreter, line);
    posix::resumeTerminal();
    if (!run.started) {
        // The one message of the DOS services: a user must learn that
        // nothing ran, and why.
        printLine(host::textOfBytes(locale.toPc(run.failure)));
    }
    return static_cast<uint8_t>(run.status);
}

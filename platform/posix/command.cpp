#include "platform/dos.h"
#include "platform/posix/command_runner.h"
#include "platform/posix/files/locale_text.h"
#include "platform/posix/posix_internal.h"
#include "platform/screen.h"

void runCommand(const Text& command) {
    host::LocaleText locale;
    std::string line = locale.fromPc(std::string_view(reinterpret_cast<const char*>(command.bytes),
                                                      static_cast<std::size_t>(command.length())));
    std::string interpreter = posix::commandInterpreter();
    posix::suspendTerminal();
    posix::InterpreterRun run = posix::runInterpreter(interpreter, line);
    posix::resumeTerminal();
    if (!run.started) {
        // The one message of the DOS services: a user must learn that
        // nothing ran, and why.
        Text message;
        for (char c : locale.toPc(run.failure))
            message.append(static_cast<uint8_t>(c));
        printLine(message);
    }
}

// Commands through the interpreter COMSPEC names, started with EXEC.
#include "platform/dos.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/text_buffer.h"
#include "platform/screen.h"

namespace {

// The tail is a count byte, at most 126 characters and a CR.
constexpr int16_t kLongestCommand = 122;
// The status when no interpreter ran.
constexpr uint8_t kNotRun = 255;

struct FileControlBlock {
    uint8_t bytes[37];
};

struct ExecParameters {
    uint16_t environment; // 0: the program's own
    uint16_t tail[2];     // offset, segment
    uint16_t firstBlock[2];
    uint16_t secondBlock[2];
};

// The value of "COMSPEC=" (exact case) in the environment; "" when absent.
Text interpreterName() {
    uint16_t environment = peekWord(ownSegment(), kEnvironmentSegment);
    const char kName[] = "COMSPEC=";
    uint16_t offset = 0;
    while (peekByte(environment, offset) != 0) {
        uint16_t i = 0;
        while (kName[i] != '\0' && peekByte(environment, offset + i) == kName[i])
            ++i;
        bool found = kName[i] == '\0';
        offset += i;
        Text value;
        for (uint8_t c; (c = peekByte(environment, offset)) != 0; ++offset)
            value.append(c);
        ++offset;
        if (found)
            return value;
    }
    return Text{};
}

// Parses one name into `block`; gives where parsing stopped.
uint16_t parseName(uint16_t from, FileControlBlock& block) {
    DosRegisters r{};
    r.ax = 0x2901;
    r.si = from;
    r.di = nearAddress(block.bytes);
    r.es = ownSegment();
    dosInterrupt(r);
    return r.si;
}

void reportFailure(const Text& interpreter, const Text& reason) {
    Text message = textOf("vesk: cannot start ");
    message.append(interpreter);
    message.append(": ");
    message.append(reason);
    printLine(message);
}

} // namespace

int16_t longestCommand() {
    return kLongestCommand;
}

uint8_t runCommand(const Text& command) {
    Text interpreter = interpreterName();
    if (interpreter.empty()) {
        printLine(textOf("COMSPEC is not set."));
        return kNotRun;
    }
    if (command.length() > kLongestCommand) {
        // Cut short it would be another command.
        reportFailure(interpreter, textOf("Command too long"));
        return kNotRun;
    }
    uint8_t tail[128];
    int16_t count = 0;
    if (!command.empty()) {
        const char kRunOne[] = " /C ";
        for (int16_t i = 0; kRunOne[i] != '\0'; ++i)
            tail[1 + count++] = static_cast<uint8_t>(kRunOne[i]);
        for (int16_t i = 1; i <= command.length(); ++i)
            tail[1 + count++] = command.at(i);
    }
    tail[0] = static_cast<uint8_t>(count);
    tail[1 + count] = '\r';

    Asciiz words = asciizOf(command);
    FileControlBlock first{};
    FileControlBlock second{};
    parseName(parseName(nearAddress(words.bytes), first), second);

    uint16_t segment = ownSegment();
    ExecParameters parameters{0,
                              {nearAddress(tail), segment},
                              {nearAddress(first.bytes), segment},
                              {nearAddress(second.bytes), segment}};
    Asciiz program = asciizOf(interpreter);
    uint16_t error = dosExec(program.bytes, &parameters);
    if (error != 0) {
        reportFailure(interpreter, dosErrorText(error));
        return kNotRun;
    }
    DosRegisters r{};
    r.ax = 0x4D00; // the interpreter's exit code
    dosInterrupt(r);
    return static_cast<uint8_t>(r.ax);
}

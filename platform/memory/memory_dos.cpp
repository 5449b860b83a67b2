// The process calls of platform/dos.h in a test; the file calls are the
// host's own (platform/host), with the answers of memory_host.cpp.
#include "platform/dos.h"
#include "platform/host/host_text.h"
#include "platform/memory/memory_state.h"

namespace memory {

const std::vector<std::string>& commandsRun() {
    return state().commands;
}
void onRunCommand(std::function<void(const std::string&)> action) {
    state().commandAction = std::move(action);
}

const std::string& errorOutput() {
    return state().errors;
}
void setCommandStatus(uint8_t status) {
    state().commandStatus = status;
}

RunResult runScripted(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProgramEnded& ended) {
        return {runEnded, ended.exitCode};
    } catch (const KeysExhausted&) {
        return {runOutOfKeys, -1};
    }
    return {runReturned, -1};
}

} // namespace memory

using memory::state;

void startPlatform(int, char**) {}

uint8_t runCommand(const Text& command) {
    std::string line(host::bytesOf(command));
    // Recorded before the action runs, so the action already finds this line last in
    // commandsRun().
    state().commands.push_back(line);
    if (state().commandAction)
        state().commandAction(line);
    // Read after the action, so an action that calls setCommandStatus decides the status of this
    // very command.
    return state().commandStatus;
}

// A test's lines are bounded by the screen and a text alone.
int16_t longestCommand() {
    return Text::capacity();
}

void printError(const Text& line) {
    state().errors += std::string(host::bytesOf(line)) + "\n";
}

void endProgram(uint8_t exitCode) {
    // Leaves by exception, so the program's locals are destroyed on the way up to runScripted. The
    // code thrown lies in 0-255, which keeps it apart from the -1 that runScripted gives for the
    // other two endings.
    throw memory::ProgramEnded{exitCode};
}

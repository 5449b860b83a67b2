#include "platform/dos.h"
#include "platform/memory/memory_state.h"
#include "platform/posix/files/host_files.h"
#include "platform/posix/files/host_text.h"

#include <cstring>

namespace memory {

void setCommandTail(const std::string& tail) {
    state().tail = tail;
}
void setCurrentDirectory(const std::string& directory) {
    state().directory = directory;
}
void failCurrentDirectory(bool fail) {
    state().directoryFails = fail;
}
const std::vector<std::string>& commandsRun() {
    return state().commands;
}
void onRunCommand(std::function<void(const std::string&)> action) {
    state().commandAction = std::move(action);
}
void setCommandStatus(uint8_t status) {
    state().commandStatus = status;
}
void setArgumentsLeftOut(int16_t count) {
    state().argumentsLeftOut = count;
}
void setOwnImage(const std::vector<uint8_t>& image) {
    state().ownImage = image;
}
void failWrites(bool fail) {
    state().writesFail = fail;
}

} // namespace memory

using memory::state;

void startPlatform(int, char**) {}

// The tail as set models the raw text after the program's name.
Text commandTail() {
    const std::string& tail = state().tail;
    std::size_t first = tail.find_first_not_of(" \t");
    return host::textOfBytes(first == std::string::npos ? std::string() : tail.substr(first));
}
int16_t argumentsLeftOut() {
    return state().argumentsLeftOut;
}

Text findFirst(const Text& pattern) {
    return host::findFirst(pattern);
}
Text findNext() {
    return host::findNext();
}

Text currentDirectory() {
    if (state().directoryFails)
        return Text{};
    if (!state().directory.empty())
        return host::textOfBytes(state().directory);
    return host::currentDirectory();
}

uint8_t runCommand(const Text& command) {
    std::string line(host::bytesOf(command));
    state().commands.push_back(line);
    if (state().commandAction)
        state().commandAction(line);
    return state().commandStatus;
}

void endProgram(uint8_t exitCode) {
    throw memory::ProgramEnded{exitCode};
}

int16_t openReadWrite(const Text& name) {
    return host::openReadWrite(name);
}
uint32_t fileLength(int16_t handle) {
    return host::fileLength(handle);
}
uint16_t readBytes(int16_t handle, uint8_t* buffer, uint16_t count) {
    return host::readBytes(handle, buffer, count);
}
bool writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count) {
    if (state().writesFail)
        return false;
    return host::writeBytes(handle, position, bytes, count);
}
bool closeAll() {
    return host::closeAll();
}

Text lastFileError() {
    if (state().writesFail)
        return textOf("Input/output error");
    return host::lastFileError();
}

bool loadOwnImage(uint8_t* buffer, uint16_t size) {
    if (state().ownImage.size() != size)
        return false;
    std::memcpy(buffer, state().ownImage.data(), size);
    return true;
}

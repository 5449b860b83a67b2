/*
 * Keeps one process-wide record that the setters change and testSettings shows read-only.
 * useTestSettings must come first, because it resets every field and drops values set earlier.
 */
#include "platform/host/test_settings.h"

namespace host {

namespace {

TestSettings& settings() {
    static TestSettings s;
    return s;
}

} // namespace

const TestSettings& testSettings() {
    return settings();
}

void useTestSettings() {
    settings() = TestSettings{};
    // The setters leave this flag alone; only this call turns it on.
    settings().active = true;
}
void setCommandTail(const std::string& tail) {
    settings().tail = tail;
}
void setCurrentDirectory(const std::string& directory) {
    settings().directory = directory;
}
void failCurrentDirectory(bool fail) {
    settings().directoryFails = fail;
}
void setArgumentsLeftOut(int16_t count) {
    settings().argumentsLeftOut = count;
}
void setOwnImage(const std::vector<uint8_t>& image) {
    settings().ownImage = image;
}
void failWrites(bool fail) {
    settings().writesFail = fail;
}

} // namespace host

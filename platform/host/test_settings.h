// What a test puts in place of what the process would give: the command
// tail, the directory shown, the own image, and writes that fail. Nothing
// of it is used until a test calls useTestSettings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct TestSettings {
    bool active = false;
    std::string tail;            // the raw text after the program's name
    std::string directory;       // "" shows the real working directory
    bool directoryFails = false; // currentDirectory gives ""
    int16_t argumentsLeftOut = 0;
    std::vector<uint8_t> ownImage; // empty: there is none
    bool writesFail = false;
};

// Read by the file calls; a default (inactive) one in a real run.
const TestSettings& testSettings();

// From now on the calls take what the settings say: an empty tail, the real
// directory, no own image, writes succeeding.
void useTestSettings();
void setCommandTail(const std::string& tail);
void setCurrentDirectory(const std::string& directory);
void failCurrentDirectory(bool fail);
void setArgumentsLeftOut(int16_t count);
void setOwnImage(const std::vector<uint8_t>& image);
void failWrites(bool fail);

} // namespace host

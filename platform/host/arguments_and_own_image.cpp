// What the process was started with: its command tail and its own image.
#include "platform/host/host.h"
#include "platform/host/image_file.h"

#include <string>

namespace {

struct Arguments {
    int count = 0;
    char** values = nullptr;
};

Arguments& arguments() {
    static Arguments a;
    return a;
}

} // namespace

void host::rememberArguments(int argumentCount, char** argumentValues) {
    arguments() = Arguments{argumentCount, argumentValues};
}

const char* host::onlyArgument() {
    const Arguments& a = arguments();
    return a.count == 2 && a.values != nullptr ? a.values[1] : nullptr;
}

Text host::commandTail() {
    const Arguments& a = arguments();
    return host::commandTailFrom(a.count, a.values);
}

int16_t host::argumentsLeftOut() {
    const Arguments& a = arguments();
    int16_t leftOut = 0;
    host::commandTailFrom(a.count, a.values, &leftOut);
    return leftOut;
}

// The first image of the places vesk looks in, whatever the working
// directory; the first one found decides, whatever its length.
bool host::loadOwnImage(uint8_t* buffer, uint16_t size) {
    const Arguments& a = arguments();
    std::string directory =
        host::executableDirectory(a.count > 0 && a.values != nullptr ? a.values[0] : nullptr);
    std::string path = host::findRuleImage(directory);
    return !path.empty() && host::loadExactFile(path.c_str(), buffer, size);
}

#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"

#include <string>

namespace host {

// The arguments joined by single blanks. An argument that no longer fits in
// the text ends the tail there, so no spec is ever cut in the middle; an empty
// argument names no spec and is left out.
Text commandTailFrom(int argumentCount, char** arguments) {
    LocaleText locale;
    std::string tail;
    for (int i = 1; i < argumentCount; ++i) {
        std::string argument = locale.toPc(arguments[i]);
        if (tail.empty()) {
            std::size_t first = argument.find_first_not_of(" \t");
            argument.erase(0, first == std::string::npos ? argument.size() : first);
        }
        if (argument.empty())
            continue;
        std::size_t wanted = tail.size() + (tail.empty() ? 0 : 1) + argument.size();
        if (wanted > static_cast<std::size_t>(Text::capacity()))
            break;
        if (!tail.empty())
            tail += ' ';
        tail += argument;
    }
    return textOfBytes(tail);
}

} // namespace host

#include "platform/posix/terminal_capabilities.h"

#include <cstring>
#include <unistd.h>

// term.h defines short macros (columns, lines, ...): it comes last and
// nothing after it uses such names.
#include <term.h>

namespace posix {

namespace {

// terminfo's answer for a string capability; "" when the terminal has none.
std::string capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1))
        return "";
    return value;
}

// A string with its padding ($<5>, $<2*/>) taken out: vesk does not pad.
std::string withoutPadding(std::string s) {
    for (size_t at = s.find("$<"); at != std::string::npos; at = s.find("$<", at)) {
        size_t end = s.find('>', at);
        if (end == std::string::npos)
            break;
        s.erase(at, end - at + 1);
    }
    return s;
}

std::string instantiated(const std::string& format, int a, int b = 0) {
    if (format.empty())
        return "";
    char* result = tiparm(format.c_str(), a, b);
    return result ? withoutPadding(result) : "";
}

// The parameters of a colour alone, ESC [ params m, where params is one
// colour code (31, 91, 44) or a palette index (38;5;1, 48:5:4); "" for
// anything else, which would change more than the colour.
std::string colourParametersOf(const std::string& sequence) {
    if (sequence.size() < 4 || sequence.compare(0, 2, "\x1b[") != 0 || sequence.back() != 'm')
        return "";
    std::string params = sequence.substr(2, sequence.size() - 3);
    if (params.empty() || params.find_first_not_of("0123456789;:") != std::string::npos)
        return "";
    bool single = params.find_first_of(";:") == std::string::npos;
    bool indexed = params.size() > 5 &&
                   (params.compare(0, 5, "38;5;") == 0 || params.compare(0, 5, "48;5;") == 0 ||
                    params.compare(0, 5, "38:5:") == 0 || params.compare(0, 5, "48:5:") == 0);
    if (indexed)
        single = params.find_first_of(";:", 5) == std::string::npos;
    return single ? params : "";
}

bool has(const char* name, const char* sequence) {
    return withoutPadding(capability(name)).find(sequence) != std::string::npos;
}

// How many of the 16 colours the terminal gives in SGR form, with their
// parameters: 16, 8 or 0.
int readColours(RenderOptions& o) {
    int count = tigetnum("colors");
    std::string setaf = capability("setaf"), setab = capability("setab");
    int wanted = count >= 16 ? 16 : count >= 8 ? 8 : 0;
    for (int n = 0; n < wanted; ++n) {
        std::string fg = colourParametersOf(instantiated(setaf, n));
        std::string bg = n < 8 ? colourParametersOf(instantiated(setab, n)) : "x";
        if (fg.empty() || bg.empty()) {
            wanted = n >= 8 ? 8 : 0;
            break;
        }
        o.foreground[static_cast<size_t>(n)] = fg;
        if (n < 8)
            o.background[static_cast<size_t>(n)] = bg;
    }
    return wanted;
}

} // namespace

bool readTerminalCapabilities(const char* term, RenderOptions& options, std::string& refusal) {
    if (term == nullptr || *term == '\0') {
        refusal = "a terminal that can place the cursor; TERM is not set.";
        return false;
    }
    // Only a type the database holds (or "dumb") is ever named here.
    const std::string named = std::string("TERM=") + term;
    if (std::strcmp(term, "dumb") == 0) {
        refusal = "a terminal that can place the cursor; " + named + " cannot.";
        return false;
    }
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != 0) { // OK is curses.h's
        if (error == 1) {                              // a hard-copy terminal
            refusal = "a terminal that can place the cursor; " + named + " cannot.";
            return false;
        }
        return true; // not in the database: taken for an ANSI terminal
    }
    bool usable = true;
    const std::string cup = capability("cup");
    if (cup.empty() || tigetflag("hc") > 0 || tigetflag("gn") > 0) {
        refusal = "a terminal that can place the cursor; " + named + " cannot.";
        usable = false;
    } else if (instantiated(cup, 0, 0) != "\x1b[1;1H" ||
               instantiated(cup, 9, 19) != "\x1b[10;20H") {
        refusal = "a terminal that places the cursor with ANSI sequences; " + named + " does not.";
        usable = false;
    } else {
        options.colours = readColours(options);
        if (options.colours == 0)
            options.monochrome = true;
        options.bold = has("bold", "\x1b[1m");
        options.underline = has("smul", "\x1b[4m");
        options.blink = has("blink", "\x1b[5m");
        options.reverse = has("rev", "\x1b[7m");
        options.cursorVisibility = has("civis", "\x1b[?25l") && has("cnorm", "\x1b[?25h");
        options.cursorForward = instantiated(capability("cuf"), 3) == "\x1b[3C";
    }
    del_curterm(cur_term);
    return usable;
}

} // namespace posix

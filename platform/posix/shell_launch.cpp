#include "platform/posix/shell_launch.h"
#include "platform/host/path_name.h"

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace posix {

ShellKind shellKind(const std::string& interpreter) {
    std::string name = host::baseName(interpreter);
    if (name == "bash")
        return ShellKind::bash;
    if (name == "fish")
        return ShellKind::fish;
    if (name == "sh" || name == "dash" || name == "ash")
        return ShellKind::plainSh;
    for (const char* known : {"zsh", "ksh", "ksh93", "mksh", "yash", "posh"})
        if (name == known)
            return ShellKind::bourne;
    return ShellKind::unknown;
}

namespace {

// One word for the shell, whatever it holds.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// The physical directory, then the logical one the shell's PWD names. A
// shell that has lost track of its directory (bash after `cd ..` out of one
// removed under it: PWD is then "..") asks the pwd program instead.
// Only subshells are redirected: dash keeps a copy of a descriptor that a
// command or a group redirects at number 10 or above, which fails where
// fewer descriptors are allowed (ulimit -n 8).
std::string reportTrap(const TempFile& report) {
    return "trap " +
           quoted("( case $PWD in /*) command pwd -P;; *) ( /bin/pwd -P ) 2>/dev/null;; esac; "
                  "command pwd -L ) >|" +
                  quoted(report.path())) +
           " EXIT";
}

// fish's single quotes take \\ and \' as escapes.
std::string fishQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\\' || c == '\'')
            q += '\\';
        q += c;
    }
    return q + "'";
}

// Runs when fish ends, however the command or the session ended it.
std::string fishReport(const TempFile& report) {
    return "function __vesk_report --on-event fish_exit; begin; builtin pwd -P; builtin pwd -L; "
           "end >" +
           fishQuoted(report.path()) + "; end";
}

// The shell's start-up file still runs, then the trap is set.
std::string bashStartup(const TempFile& report) {
    return "if [ -f ~/.bashrc ]; then . ~/.bashrc; fi\n" + reportTrap(report) + "\n";
}

// The start-up file the user's ENV names (after parameter expansion, as the
// shell does it) still runs, and ENV is the user's again for what starts later.
std::string shStartup(const TempFile& report) {
    const char* userEnv = std::getenv("ENV");
    std::string text = userEnv != nullptr ? "ENV=" + quoted(userEnv) + "\n" : "unset ENV\n";
    text += "if [ -n \"${ENV-}\" ]; then\n"
            "  eval \"__vesk_rc=\\\"$ENV\\\"\"\n"
            "  if [ -r \"$__vesk_rc\" ]; then . \"$__vesk_rc\"; fi\n"
            "  unset __vesk_rc\n"
            "fi\n";
    return text + reportTrap(report) + "\n";
}

std::vector<std::string> environmentWith(const std::string& name, const std::string& value) {
    std::vector<std::string> env;
    std::string prefix = name + "=";
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0)
            env.emplace_back(*e);
    env.push_back(prefix + value);
    return env;
}

} // namespace

// Without a report file the command still runs; the directory then stays.
Launch launchFor(const std::string& interpreter, const std::string& line, const TempFile& report,
                 const TempFile& startup) {
    ShellKind kind = shellKind(interpreter);
    if (kind == ShellKind::fish && report.made()) {
        // The init command runs before the -c text, which stays the line
        // itself, so fish shows it in its messages as typed.
        if (line.empty())
            return Launch{{interpreter, "-C", fishReport(report)}, {}};
        return Launch{{interpreter, "-C", fishReport(report), "-c", line}, {}};
    }
    if (!line.empty()) {
        if (kind == ShellKind::unknown || !report.made())
            return Launch{{interpreter, "-c", line}, {}};
        // The traps come first on the same line of the script, so the line is
        // read as the shell reads `-c LINE`: its messages name no wrapper and
        // line 1, it has no positional parameters, and a syntax error in it
        // stops everything before anything ran. Ctrl-C and Ctrl-\ end the
        // shell through exit, so that the EXIT trap still runs.
        std::string script =
            reportTrap(report) + "; trap 'exit 130' INT; trap 'exit 131' QUIT; " + line;
        // zsh sets OLDPWD afresh when it starts; `cd -` should still return.
        if (const char* oldpwd = std::getenv("OLDPWD"))
            script = "OLDPWD=" + quoted(oldpwd) + "; " + script;
        return Launch{{interpreter, "-c", script}, {}};
    }
    if (report.made() && startup.made()) {
        if (kind == ShellKind::bash && startup.write(bashStartup(report)))
            return Launch{{interpreter, "--rcfile", startup.path(), "-i"}, {}};
        if (kind == ShellKind::plainSh && startup.write(shStartup(report)))
            return Launch{{interpreter, "-i"}, environmentWith("ENV", startup.path())};
    }
    return Launch{{interpreter}, {}};
}

} // namespace posix

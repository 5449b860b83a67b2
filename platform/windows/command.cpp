// Commands run through %COMSPEC%. A child cannot change its parent's
// directory, so cmd.exe is given a wrapper that writes the directory the
// command left, and each drive's own directory, into a file read back here:
//   "%COMSPEC%" /d /s /c "LINE & (cd >"R" & cd C: >>"R") & call exit %^errorlevel%"
// `call exit %^errorlevel%` gives the line's own status: the caret keeps the
// variable from being expanded with the rest of the line, before it ran,
// and no delayed expansion is needed, which would eat a '!' in the line.
#include "platform/dos.h"
#include "platform/screen.h"
#include "platform/windows/console.h"
#include "platform/windows/current_directory.h"
#include "platform/windows/environment.h"
#include "platform/windows/wide_text.h"

#include <string>
#include <vector>
#include <windows.h>

namespace {

// COMSPEC when set, else the system's cmd.exe.
std::wstring commandInterpreter() {
    std::wstring comspec = windows::environmentValue(L"COMSPEC");
    if (!comspec.empty())
        return comspec;
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(system, n) + L"\\cmd.exe" : L"cmd.exe";
}

// Only cmd.exe is known to take the wrapper.
bool isCmd(const std::wstring& interpreter) {
    const size_t slash = interpreter.find_last_of(L"\\/");
    std::wstring name = interpreter.substr(slash == std::wstring::npos ? 0 : slash + 1);
    for (wchar_t& c : name)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return name == L"cmd.exe" || name == L"cmd";
}

// The drives whose own directory this process knows (the hidden "=C:"
// variables): the command is asked where it left each of them.
std::vector<wchar_t> knownDrives() {
    std::vector<wchar_t> drives;
    wchar_t* block = GetEnvironmentStringsW();
    if (block == nullptr)
        return drives;
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1)
        if (entry[0] == L'=' && entry[1] != L'\0' && entry[2] == L':' && entry[3] == L'=') {
            const wchar_t letter =
                entry[1] >= L'a' ? static_cast<wchar_t>(entry[1] - 32) : entry[1];
            if (letter >= L'A' && letter <= L'Z')
                drives.push_back(letter);
        }
    FreeEnvironmentStringsW(block);
    return drives;
}

// A quote left open would take the wrapper's own text into the line's
// last word, shown to the user: such a line runs as it stands, unfollowed.
bool balancedQuotes(const std::wstring& line) {
    size_t quotes = 0;
    for (wchar_t c : line)
        quotes += c == L'"' ? 1 : 0;
    return quotes % 2 == 0;
}

// The file the wrapper writes: a name of its own in the temporary folder.
std::wstring reportFile() {
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH || GetTempFileNameW(folder, L"vsk", 0, name) == 0)
        return std::wstring();
    return name;
}

std::wstring wrapped(const std::wstring& interpreter, const std::wstring& line,
                     const std::wstring& report, const std::vector<wchar_t>& drives) {
    const std::wstring into = L"\"" + report + L"\" 2>nul";
    std::wstring asked = L"cd >" + into;
    for (wchar_t drive : drives)
        asked += std::wstring(L" & cd ") + drive + L": >>" + into;
    return L"\"" + interpreter + L"\" /d /s /c \"" + line + L" & (" + asked +
           L") & call exit %^errorlevel%\"";
}

// The report's lines, written in the console's output code page.
std::vector<std::wstring> reportLines(const std::wstring& report) {
    std::vector<std::wstring> lines;
    HANDLE file = CreateFileW(report.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lines;
    std::string bytes(65536, '\0');
    DWORD n = 0;
    if (!ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &n, nullptr))
        n = 0;
    CloseHandle(file);
    bytes.resize(n);
    UINT codePage = GetConsoleOutputCP();
    if (codePage == 0)
        codePage = GetOEMCP();
    const int size =
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0],
                            size);
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find(L'\n', from);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(from, end - from);
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' '))
            line.pop_back();
        lines.push_back(line);
        from = end + 1;
    }
    return lines;
}

bool isDrivePath(const std::wstring& path) {
    return path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
}

void rememberDriveDirectory(const std::wstring& directory) {
    if (!isDrivePath(directory))
        return;
    wchar_t variable[] = L"=C:";
    variable[1] = directory[0] >= L'a' ? static_cast<wchar_t>(directory[0] - 32) : directory[0];
    SetEnvironmentVariableW(variable, directory.c_str());
}

// Where the command left this process's directory and each drive's own.
void followReport(const std::vector<std::wstring>& lines, const std::wstring& before) {
    if (lines.empty() || lines[0].empty())
        return;
    for (size_t i = 1; i < lines.size(); ++i)
        rememberDriveDirectory(lines[i]);
    const std::wstring& after = lines[0];
    // cmd.exe cannot stand in a share's directory: it says so and runs in
    // the Windows folder, which is no place the user went to.
    if (before.compare(0, 2, L"\\\\") == 0 && !isDrivePath(before)) {
        wchar_t windows[MAX_PATH];
        const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
        if (n > 0 && CompareStringOrdinal(after.c_str(), -1, windows, static_cast<int>(n), TRUE) ==
                         CSTR_EQUAL)
            return;
    }
    if (SetCurrentDirectoryW(after.c_str()))
        rememberDriveDirectory(after);
}

// Ctrl-C and Ctrl-Break while a command runs are the command's: vesk goes
// on. Closing the window still ends it.
BOOL WINAPI leaveToCommand(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

std::wstring systemMessage(DWORD error) {
    wchar_t* message = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = message != nullptr ? message : L"";
    if (message != nullptr)
        LocalFree(message);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.' ||
                             text.back() == L' '))
        text.pop_back();
    return text.empty() ? L"error " + std::to_wstring(error) : text;
}

} // namespace

uint8_t runCommand(const Text& command) {
    const std::wstring interpreter = commandInterpreter();
    const std::wstring line = windows::wideOf(command);
    const std::wstring before = windows::workingDirectory();
    // Started from PowerShell, vesk has no "=C:" of its own: without it a
    // drive change in a command would not come back to this directory.
    rememberDriveDirectory(before);
    std::wstring report;
    std::wstring commandLine = L"\"" + interpreter + L"\"";
    if (line.empty()) {
        commandLine += L" /d"; // an interactive interpreter: "shell"
    } else if (isCmd(interpreter) && balancedQuotes(line) && !(report = reportFile()).empty()) {
        commandLine = wrapped(interpreter, line, report, knownDrives());
    } else {
        commandLine += L" /c " + line;
    }

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    windows::handConsoleToCommand();
    // A Ctrl-C ignored by vesk would be ignored by the command too.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(leaveToCommand, TRUE);
    const BOOL started = CreateProcessW(interpreter.c_str(), &commandLine[0], nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &process);
    const DWORD error = started ? ERROR_SUCCESS : GetLastError();
    DWORD status = 1;
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        if (!GetExitCodeProcess(process.hProcess, &status))
            status = 1;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    SetConsoleCtrlHandler(leaveToCommand, FALSE);
    windows::takeConsoleBack();

    if (!report.empty()) {
        if (started)
            followReport(reportLines(report), before);
        DeleteFileW(report.c_str());
    }
    if (!started) {
        // The one message of the DOS services: a user must learn that
        // nothing ran, and why.
        printLine(windows::textOfWide(L"vesk: cannot start " + interpreter + L": " +
                                      systemMessage(error)));
        return 127;
    }
    // A status whose low byte is 0 (256, say) is still a failure.
    return status == 0 ? 0 : (status & 0xFF) != 0 ? static_cast<uint8_t>(status) : 1;
}

// cmd.exe takes 8191 characters, the wrapper's few included: any line a
// text can hold.
int16_t longestCommand() {
    return Text::capacity();
}

// Start and end of a program on the Windows console: its modes taken over
// and given back, Ctrl-C and Ctrl-Break kept from ending the program.
#include "platform/dos.h"
#include "platform/windows/about/about.h"
#include "platform/windows/arguments.h"
#include "platform/windows/console.h"
#include "platform/windows/error_lines.h"

#include <string>
#include <vector>

namespace windows {

namespace {

constexpr int kLeastRows = 25;

// At the prompt both do nothing, as on DOS; during a command they reach the
// command, which is its own process (a handler routine is not inherited,
// unlike the ignoring that SetConsoleCtrlHandler(nullptr, TRUE) sets).
BOOL WINAPI ignoreBreaks(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

HANDLE openConsole(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// Line ends as CRLF; a console takes the text as it is, a pipe or a file
// gets UTF-8.
void writeText(DWORD which, const std::wstring& text) {
    std::wstring lines;
    for (wchar_t c : text) {
        if (c == L'\n')
            lines += L'\r';
        lines += c;
    }
    HANDLE out = GetStdHandle(which);
    DWORD mode = 0, done = 0;
    if (GetConsoleMode(out, &mode)) {
        WriteConsoleW(out, lines.data(), static_cast<DWORD>(lines.size()), &done, nullptr);
        return;
    }
    const int length = static_cast<int>(lines.size());
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, lines.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(count > 0 ? count : 0), '\0');
    if (count > 0 && WideCharToMultiByte(CP_UTF8, 0, lines.data(), length, bytes.data(), count,
                                         nullptr, nullptr) == count)
        WriteFile(out, bytes.data(), static_cast<DWORD>(count), &done, nullptr);
}

std::wstring nameOfProgram() {
    std::wstring name;
    for (const char* c = programName(); *c != '\0'; ++c)
        name += static_cast<wchar_t>(*c);
    return name;
}

// --help, /? or --version as the only argument: the answer on standard
// output, before the console is touched.
void answerAboutRequest(const std::vector<std::wstring>& arguments) {
    if (arguments.size() != 1)
        return;
    if (arguments[0] == L"--help" || arguments[0] == L"/?") {
        writeText(STD_OUTPUT_HANDLE, usageText());
        ExitProcess(0);
    }
    if (arguments[0] == L"--version") {
        writeText(STD_OUTPUT_HANDLE, nameOfProgram() + L" " VESK_VERSION L"\n");
        ExitProcess(0);
    }
}

// More arguments than the program takes: the usage's first paragraph on
// standard error, exit status 2, nothing touched.
void refuseExtraArguments(const std::vector<std::wstring>& arguments) {
    const int most = mostArguments();
    if (most < 0 || arguments.size() <= static_cast<size_t>(most))
        return;
    const std::wstring usage = usageText();
    writeText(STD_ERROR_HANDLE, nameOfProgram() + L": too many arguments\n" +
                                    usage.substr(0, usage.find(L"\n\n") + 1));
    ExitProcess(2);
}

} // namespace

ConsoleSession& console() {
    static ConsoleSession s;
    return s;
}

void setOwnModes() {
    ConsoleSession& s = console();
    // Quick edit and insert are the user's settings for the mouse and the
    // console's own line; they stay as they were.
    const DWORD kept = s.startInputMode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
    SetConsoleMode(s.input, kept | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
}

void restoreStartModes() {
    ConsoleSession& s = console();
    SetConsoleMode(s.input, s.startInputMode);
    SetConsoleMode(s.output, s.startOutputMode);
    SetConsoleTextAttribute(s.output, s.startAttributes);
    SetConsoleCursorInfo(s.output, &s.startCursor);
}

void handConsoleToCommand() {
    renderChanges();
    restoreStartModes();
}

void takeConsoleBack() {
    // The same output handle as before: a buffer a command made active goes
    // when its last handle closes with the command, and wine's console loses
    // a command's output after the program's first handle is closed.
    setOwnModes();
    readWindowBack();
}

} // namespace windows

void startPlatform(int, char**) {
    const std::vector<std::wstring> arguments = windows::programArguments();
    windows::answerAboutRequest(arguments);
    windows::refuseExtraArguments(arguments);
    windows::ConsoleSession& s = windows::console();
    // The console itself, also when standard input or output is redirected.
    s.input = windows::openConsole(L"CONIN$");
    s.output = windows::openConsole(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (s.input == INVALID_HANDLE_VALUE || s.output == INVALID_HANDLE_VALUE ||
        !GetConsoleMode(s.input, &s.startInputMode) ||
        !GetConsoleMode(s.output, &s.startOutputMode) ||
        !GetConsoleScreenBufferInfo(s.output, &info)) {
        windows::writeText(STD_ERROR_HANDLE,
                           windows::nameOfProgram() + L" needs a console window.\n");
        ExitProcess(1);
    }
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (columns < kScreenColumns || rows < windows::kLeastRows) {
        windows::writeText(STD_ERROR_HANDLE,
                           windows::nameOfProgram() + L" needs a console window of at least " +
                               std::to_wstring(kScreenColumns) + L" x " +
                               std::to_wstring(windows::kLeastRows) + L"; this one is " +
                               std::to_wstring(columns) + L" x " + std::to_wstring(rows) + L".\n");
        ExitProcess(1);
    }
    s.startAttributes = info.wAttributes;
    GetConsoleCursorInfo(s.output, &s.startCursor);
    SetConsoleCtrlHandler(windows::ignoreBreaks, TRUE);
    windows::setOwnModes();
    windows::readWindowBack();
}

void endProgram(uint8_t exitCode) {
    windows::renderChanges();
    windows::restoreStartModes();
    windows::writeErrorLines();
    ExitProcess(exitCode);
}

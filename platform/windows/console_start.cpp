// Start and end of a program on the Windows console: its modes taken over
// and given back, Ctrl-C and Ctrl-Break kept from ending the program.
#include "platform/dos.h"
#include "platform/windows/console.h"
#include "platform/windows/error_lines.h"

#include <cwchar>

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

// The program's name as started ("vesk"), for a message before any screen.
void writeRefusal(const wchar_t* format, int a = 0, int b = 0, int c = 0, int d = 0) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t* name = path;
    for (DWORD i = 0; i < length; ++i)
        if (path[i] == L'\\' || path[i] == L'/')
            name = path + i + 1;
    wchar_t* dot = std::wcsrchr(path, L'.');
    if (length == 0 || length >= MAX_PATH)
        name = L"vesk";
    else if (dot != nullptr && dot > name)
        *dot = L'\0';
    wchar_t text[400];
    int written = std::swprintf(text, 400, L"%ls ", name);
    if (written < 0)
        return;
    int more = std::swprintf(text + written, 400 - written, format, a, b, c, d);
    if (more < 0)
        return;
    char bytes[1200];
    int count = WideCharToMultiByte(GetConsoleOutputCP() ? GetConsoleOutputCP() : CP_ACP, 0, text,
                                    written + more, bytes, sizeof bytes, nullptr, nullptr);
    DWORD done = 0;
    if (count > 0)
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes, static_cast<DWORD>(count), &done, nullptr);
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
    windows::ConsoleSession& s = windows::console();
    // The console itself, also when standard input or output is redirected.
    s.input = windows::openConsole(L"CONIN$");
    s.output = windows::openConsole(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (s.input == INVALID_HANDLE_VALUE || s.output == INVALID_HANDLE_VALUE ||
        !GetConsoleMode(s.input, &s.startInputMode) ||
        !GetConsoleMode(s.output, &s.startOutputMode) ||
        !GetConsoleScreenBufferInfo(s.output, &info)) {
        windows::writeRefusal(L"needs a console window.\r\n");
        ExitProcess(1);
    }
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (columns < kScreenColumns || rows < windows::kLeastRows) {
        windows::writeRefusal(
            L"needs a console window of at least %d x %d; this one is %d x %d.\r\n", kScreenColumns,
            windows::kLeastRows, columns, rows);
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

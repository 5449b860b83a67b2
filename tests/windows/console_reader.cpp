// Reads the console of a running program as the console holds it, for the
// tests: wine's tty console draws some attributes wrongly, the buffer holds
// them right. Attaches to the console of the first process of the given
// image name ("vesk.exe") and writes, as UTF-8 on its own standard output:
//   window LEFT TOP RIGHT BOTTOM
//   buffer COLUMNS ROWS
//   cursor X Y VISIBLE
//   mode INPUT OUTPUT
// then one line per row of the window: the attributes as hexadecimal byte
// pairs, a tab, and the characters.
// With "--type TEXT" after the name it types TEXT into that console instead,
// a carriage return as Enter: for a console no terminal feeds (wineconsole).
// With "--window TOP" it moves the window's top to buffer row TOP and sends
// the window size event a resize sends, which wine itself never does.
// With "--ctrl-c" it sends Ctrl-C to every process of that console, as the
// key does where the terminal does not take it first.
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

DWORD processNamed(const wchar_t* name) {
    HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (all == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(all, &entry); more && found == 0;
         more = Process32NextW(all, &entry))
        if (_wcsicmp(entry.szExeFile, name) == 0 && entry.th32ProcessID != GetCurrentProcessId())
            found = entry.th32ProcessID;
    CloseHandle(all);
    return found;
}

void appendUtf8(std::string& out, wchar_t c) {
    char bytes[8];
    int n = WideCharToMultiByte(CP_UTF8, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
    out.append(bytes, n > 0 ? static_cast<size_t>(n) : 0);
}

// One key pressed and let go, as the keyboard gives it.
void typeInto(HANDLE keys, const wchar_t* text) {
    std::vector<INPUT_RECORD> records;
    for (const wchar_t* c = text; *c != L'\0'; ++c) {
        const SHORT mapped = *c == L'\r' ? VK_RETURN : VkKeyScanW(*c);
        const WORD virtualKey = mapped == -1 ? 0 : static_cast<WORD>(mapped & 0xFF);
        INPUT_RECORD record = {};
        record.EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = virtualKey;
        key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
        key.uChar.UnicodeChar = *c;
        key.dwControlKeyState = mapped != -1 && (mapped & 0x100) != 0 ? SHIFT_PRESSED : 0;
        key.bKeyDown = TRUE;
        records.push_back(record);
        key.bKeyDown = FALSE;
        records.push_back(record);
    }
    DWORD written = 0;
    WriteConsoleInputW(keys, records.data(), static_cast<DWORD>(records.size()), &written);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Taken before the console changes: the pipe to the test.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const bool typing = argc == 4 && std::wcscmp(argv[2], L"--type") == 0;
    const bool moving = argc == 4 && std::wcscmp(argv[2], L"--window") == 0;
    const bool breaking = argc == 3 && std::wcscmp(argv[2], L"--ctrl-c") == 0;
    if (argc != 2 && !typing && !moving && !breaking) {
        std::fprintf(stderr,
                     "usage: console_reader IMAGE-NAME [--type TEXT | --window TOP | --ctrl-c]\n");
        return 2;
    }
    DWORD pid = processNamed(argv[1]);
    if (pid == 0) {
        std::fprintf(stderr, "console_reader: no process %ls\n", argv[1]);
        return 1;
    }
    FreeConsole();
    if (!AttachConsole(pid)) {
        std::fprintf(stderr, "console_reader: cannot attach (%lu)\n", GetLastError());
        return 1;
    }
    if (breaking) {
        // The reader is on that console too: it ignores the event itself.
        SetConsoleCtrlHandler(nullptr, TRUE);
        if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
            std::fprintf(stderr, "console_reader: cannot send Ctrl-C (%lu)\n", GetLastError());
            return 1;
        }
        return 0;
    }
    HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE keys =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (typing) {
        typeInto(keys, argv[3]);
        return 0;
    }
    CONSOLE_SCREEN_BUFFER_INFO info;
    CONSOLE_CURSOR_INFO cursor;
    DWORD inputMode = 0, outputMode = 0;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info) ||
        !GetConsoleCursorInfo(screen, &cursor)) {
        std::fprintf(stderr, "console_reader: no screen buffer\n");
        return 1;
    }
    if (moving) {
        SMALL_RECT window = info.srWindow;
        const SHORT height = static_cast<SHORT>(window.Bottom - window.Top + 1);
        window.Top = static_cast<SHORT>(std::wcstol(argv[3], nullptr, 10));
        window.Bottom = static_cast<SHORT>(window.Top + height - 1);
        INPUT_RECORD resized = {};
        resized.EventType = WINDOW_BUFFER_SIZE_EVENT;
        resized.Event.WindowBufferSizeEvent.dwSize = info.dwSize;
        DWORD written = 0;
        if (!SetConsoleWindowInfo(screen, TRUE, &window) ||
            !WriteConsoleInputW(keys, &resized, 1, &written)) {
            std::fprintf(stderr, "console_reader: cannot move the window\n");
            return 1;
        }
        return 0;
    }
    GetConsoleMode(keys, &inputMode);
    GetConsoleMode(screen, &outputMode);
    const SMALL_RECT w = info.srWindow;
    const int columns = w.Right - w.Left + 1, rows = w.Bottom - w.Top + 1;
    std::vector<CHAR_INFO> cells(static_cast<size_t>(columns) * rows);
    SMALL_RECT from = w;
    ReadConsoleOutputW(screen, cells.data(),
                       COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, COORD{0, 0},
                       &from);
    char head[200];
    std::string text;
    std::snprintf(head, sizeof head,
                  "window %d %d %d %d\nbuffer %d %d\ncursor %d %d %d\nmode %lu %lu\n", w.Left,
                  w.Top, w.Right, w.Bottom, info.dwSize.X, info.dwSize.Y, info.dwCursorPosition.X,
                  info.dwCursorPosition.Y, cursor.bVisible ? 1 : 0, inputMode, outputMode);
    text = head;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            char pair[4];
            std::snprintf(pair, sizeof pair, "%02x",
                          cells[static_cast<size_t>(row * columns + column)].Attributes & 0xFF);
            text += pair;
        }
        text += '\t';
        for (int column = 0; column < columns; ++column) {
            wchar_t c = cells[static_cast<size_t>(row * columns + column)].Char.UnicodeChar;
            appendUtf8(text, c == 0 ? L' ' : c);
        }
        text += '\n';
    }
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return 0;
}

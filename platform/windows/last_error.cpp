#include "platform/dos.h"
#include "platform/windows/error_lines.h"
#include "platform/windows/wide_text.h"

#include <string>
#include <windows.h>

namespace {

const char* gOwnReason = nullptr;
DWORD gError = ERROR_SUCCESS;

std::wstring& errorLines() {
    static std::wstring lines;
    return lines;
}

// The system's words for an error code, without the line end and the full
// stop that it ends them with, to stand after "name: ".
std::wstring systemMessage(DWORD error) {
    wchar_t* message = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = n > 0 && message != nullptr ? std::wstring(message, n) : std::wstring();
    if (message != nullptr)
        LocalFree(message);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    if (text.empty())
        text = L"error " + std::to_wstring(error);
    return text;
}

} // namespace

namespace windows {

void noteFileError(unsigned long error) {
    gError = error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
    gOwnReason = nullptr;
}

void noteFileError() {
    noteFileError(GetLastError());
}

void noteOwnReason(const char* reason) {
    gOwnReason = reason;
}

void writeErrorLines() {
    const std::wstring& lines = errorLines();
    if (lines.empty())
        return;
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0, written = 0;
    if (error == nullptr || error == INVALID_HANDLE_VALUE)
        return;
    if (GetConsoleMode(error, &mode)) {
        WriteConsoleW(error, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
        return;
    }
    // Redirected: in the code page a console program's output is read in.
    UINT codePage = GetConsoleOutputCP();
    if (codePage == 0)
        codePage = GetACP();
    const int size = WideCharToMultiByte(codePage, 0, lines.data(), static_cast<int>(lines.size()),
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, lines.data(), static_cast<int>(lines.size()), &bytes[0], size,
                        nullptr, nullptr);
    WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

} // namespace windows

Text lastFileError() {
    if (gOwnReason != nullptr)
        return textOf(gOwnReason);
    return windows::textOfWide(systemMessage(gError == ERROR_SUCCESS ? ERROR_GEN_FAILURE : gError));
}

void printError(const Text& line) {
    std::wstring wide = windows::wideOf(line);
    // A control character is shown, never obeyed.
    for (wchar_t& c : wide)
        if (c < 0x20 || c == 0x7F)
            c = L'?';
    errorLines() += wide + L"\r\n";
}

// Open files are kept in a table; a handle is a place in it counted from 1,
// so 0 never names a file.
// A file is never written in place: its first write makes a copy beside it,
// every later read and write goes to the copy, and closeAll puts the copy
// in the file's place with ReplaceFileW. Whatever fails, the file on disk is
// the old one or the whole new one.
// Every handle lets others read, write, rename and delete the file, so that
// another vesk-mod can merge its save and vesk can read its rules meanwhile.
#include "platform/dos.h"
#include "platform/windows/arguments.h"
#include "platform/windows/error_lines.h"
#include "platform/windows/long_path.h"
#include "platform/windows/wide_text.h"

#include <climits>
#include <string>
#include <vector>
#include <windows.h>

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Write-backs take turns by an exclusive lock on one byte far past the end
// of any image: Windows' locks are mandatory, and one on the data would
// make vesk's reading of its rules fail while a save is under way.
constexpr DWORD kLockOffset = 0xFFFFFFFEu;

struct HeldFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE copy = INVALID_HANDLE_VALUE; // once written
    std::wstring path;                  // full, as opened
    std::wstring copyPath;
    bool locked = false;
};

std::vector<HeldFile>& openFiles() {
    static std::vector<HeldFile> files;
    return files;
}

HeldFile* fileOf(int16_t handle) {
    std::vector<HeldFile>& files = openFiles();
    if (handle < 1 || static_cast<size_t>(handle) > files.size() ||
        files[handle - 1].file == INVALID_HANDLE_VALUE) {
        windows::noteFileError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &files[handle - 1];
}

HANDLE currentOf(const HeldFile& f) {
    return f.copy != INVALID_HANDLE_VALUE ? f.copy : f.file;
}

HANDLE openExisting(const std::wstring& path, DWORD access) {
    return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads up to `count` bytes from the position given, or from the current
// one when `at` is negative; a failure is noted and ends the reading.
DWORD readAt(HANDLE file, uint8_t* buffer, DWORD count, LONGLONG at) {
    if (at >= 0) {
        LARGE_INTEGER position;
        position.QuadPart = at;
        if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) {
            windows::noteFileError();
            return 0;
        }
    }
    DWORD total = 0;
    while (total < count) {
        DWORD n = 0;
        if (!ReadFile(file, buffer + total, count - total, &n, nullptr)) {
            windows::noteFileError();
            break;
        }
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

bool writeAt(HANDLE file, const uint8_t* bytes, DWORD count, LONGLONG at) {
    LARGE_INTEGER position;
    position.QuadPart = at;
    if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) {
        windows::noteFileError();
        return false;
    }
    DWORD total = 0;
    while (total < count) {
        DWORD n = 0;
        if (!WriteFile(file, bytes + total, count - total, &n, nullptr) || n == 0) {
            windows::noteFileError();
            return false;
        }
        total += n;
    }
    return true;
}

bool copyWhole(HANDLE from, HANDLE to) {
    uint8_t buffer[16384];
    LONGLONG at = 0;
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD n = readAt(from, buffer, sizeof buffer, at);
        if (n < sizeof buffer && GetLastError() != ERROR_SUCCESS)
            return false;
        if (n > 0 && !writeAt(to, buffer, n, at))
            return false;
        if (n < sizeof buffer)
            return true;
        at += n;
    }
}

void dropCopy(HeldFile& f) {
    if (f.copy == INVALID_HANDLE_VALUE)
        return;
    const DWORD saved = GetLastError();
    CloseHandle(f.copy);
    DeleteFileW(f.copyPath.c_str());
    f.copy = INVALID_HANDLE_VALUE;
    SetLastError(saved);
}

// A name beside the file that no other file has: `stem` and a number.
HANDLE createBeside(const std::wstring& path, const wchar_t* stem, std::wstring& made) {
    static unsigned serial = 0;
    const std::wstring prefix = path + stem + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (int tries = 0; tries < 100; ++tries) {
        made = prefix + std::to_wstring(++serial);
        HANDLE h = CreateFileW(made.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

// A name beside the file that nothing has yet.
bool freeNameBeside(const std::wstring& path, const wchar_t* stem, std::wstring& name) {
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
        name =
            path + stem + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
        if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND)
            return true;
    }
    return false;
}

// The copy the writes go to, same contents and position as the file.
bool beginCopy(HeldFile& f) {
    f.copy = createBeside(f.path, L".vesk-mod-", f.copyPath);
    if (f.copy == INVALID_HANDLE_VALUE) {
        windows::noteFileError();
        return false;
    }
    LARGE_INTEGER position, zero;
    zero.QuadPart = 0;
    if (!copyWhole(f.file, f.copy) || !SetFilePointerEx(f.file, zero, &position, FILE_CURRENT) ||
        !SetFilePointerEx(f.copy, position, nullptr, FILE_BEGIN)) {
        windows::noteFileError();
        dropCopy(f);
        return false;
    }
    return true;
}

// The copy made durable and put in the file's place; the file keeps its
// attributes and permissions (ReplaceFileW gives them to the copy). The old
// file is kept under a third name until the copy is in place, so that a
// failure half-way can put it back: without one, ReplaceFileW may leave no
// file of that name at all.
bool commitCopy(HeldFile& f) {
    bool ok = FlushFileBuffers(f.copy) != 0;
    if (!ok)
        windows::noteFileError();
    CloseHandle(f.copy);
    f.copy = INVALID_HANDLE_VALUE;
    std::wstring backupPath;
    if (ok && !freeNameBeside(f.path, L".vesk-old-", backupPath)) {
        windows::noteFileError(ERROR_FILE_EXISTS);
        ok = false;
    }
    if (ok && !ReplaceFileW(f.path.c_str(), f.copyPath.c_str(), backupPath.c_str(),
                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            // The old file is only under the backup's name: back to its own.
            MoveFileExW(backupPath.c_str(), f.path.c_str(), MOVEFILE_WRITE_THROUGH);
        } else if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
                   error == ERROR_CALL_NOT_IMPLEMENTED) {
            // A file system without it: the plain atomic rename, the copy
            // given the file's attributes first.
            const DWORD attributes = GetFileAttributesW(f.path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES)
                SetFileAttributesW(f.copyPath.c_str(), attributes);
            if (MoveFileExW(f.copyPath.c_str(), f.path.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                DeleteFileW(backupPath.c_str());
                return true;
            }
        }
        windows::noteFileError(error);
        ok = false;
    }
    if (!ok) {
        const DWORD saved = GetLastError();
        DeleteFileW(f.copyPath.c_str());
        SetLastError(saved);
    }
    if (ok)
        DeleteFileW(backupPath.c_str()); // gone once the last handle on it is
    return ok;
}

bool sameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION x, y;
    return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

enum class NameLock { held, busy, failed };

// The file by its name again, locked against every other write-back: one
// that put its copy in the name's place meanwhile leaves the lock on a file
// that is gone, so the name is looked at once the lock is held. The lock
// is given up with the handle, after the replace.
NameLock lockByName(const HeldFile& f, HANDLE& fresh) {
    for (int tries = 0; tries < 100; ++tries) {
        HANDLE h = openExisting(f.path, GENERIC_READ | GENERIC_WRITE);
        if (h == INVALID_HANDLE_VALUE) {
            windows::noteFileError();
            return NameLock::failed;
        }
        OVERLAPPED at = {};
        at.Offset = kLockOffset;
        if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            const DWORD error = GetLastError();
            CloseHandle(h);
            if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
                return NameLock::busy;
            windows::noteFileError(error);
            return NameLock::failed;
        }
        HANDLE named = openExisting(f.path, FILE_READ_ATTRIBUTES);
        const bool same = named != INVALID_HANDLE_VALUE && sameFile(h, named);
        if (named != INVALID_HANDLE_VALUE)
            CloseHandle(named);
        if (same) {
            fresh = h;
            return NameLock::held;
        }
        CloseHandle(h);
    }
    return NameLock::busy;
}

// Only a file on a disk is an image; anything else is told for what it is.
bool explainNotFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        windows::noteFileError();
        return true;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        windows::noteOwnReason("a folder, not a file");
        return true;
    }
    return false;
}

// The image imageFileName chose: openReadWrite opens this very file when
// given the name it showed, however long the path.
struct ChosenImage {
    bool chosen = false;
    Text shown;
    std::wstring path;
};

ChosenImage& chosenImage() {
    static ChosenImage image;
    return image;
}

// Room enough in a 255-byte line for "Cannot write ", the name and a reason.
constexpr size_t kShownLength = 120;

Text shownName(const std::wstring& wide) {
    const std::string pc = windows::pcOf(wide);
    Text t;
    const size_t from = pc.size() <= kShownLength ? 0 : pc.size() - (kShownLength - 3);
    if (from > 0)
        t.append("...");
    for (size_t i = from; i < pc.size(); ++i)
        t.append(static_cast<uint8_t>(pc[i]));
    return t;
}

} // namespace

int16_t openReadWrite(const Text& name) {
    const ChosenImage& chosen = chosenImage();
    const std::wstring path = chosen.chosen && sameText(chosen.shown, name)
                                  ? chosen.path
                                  : windows::fullPath(windows::wideOf(name));
    if (path.empty()) {
        windows::noteFileError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    std::vector<HeldFile>& files = openFiles();
    if (files.size() >= static_cast<size_t>(INT16_MAX)) {
        windows::noteFileError(ERROR_TOO_MANY_OPEN_FILES);
        return 0;
    }
    HeldFile f;
    f.path = path;
    f.file = openExisting(path, GENERIC_READ | GENERIC_WRITE);
    if (f.file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED || !explainNotFile(path))
            windows::noteFileError(error);
        return 0;
    }
    if (GetFileType(f.file) != FILE_TYPE_DISK) {
        CloseHandle(f.file);
        windows::noteOwnReason("not a file on a disk");
        return 0;
    }
    files.push_back(f);
    return static_cast<int16_t>(files.size());
}

uint32_t fileLength(int16_t handle) {
    HeldFile* f = fileOf(handle);
    LARGE_INTEGER size;
    if (f == nullptr)
        return 0;
    if (!GetFileSizeEx(currentOf(*f), &size)) {
        windows::noteFileError();
        return 0;
    }
    return size.QuadPart > static_cast<LONGLONG>(UINT32_MAX) ? UINT32_MAX
                                                             : static_cast<uint32_t>(size.QuadPart);
}

uint16_t readBytes(int16_t handle, uint8_t* buffer, uint16_t count) {
    HeldFile* f = fileOf(handle);
    if (f == nullptr)
        return 0;
    return static_cast<uint16_t>(readAt(currentOf(*f), buffer, count, -1));
}

SaveLock lockForSave(int16_t handle) {
    HeldFile* f = fileOf(handle);
    if (f == nullptr)
        return saveLockFailed;
    if (f->locked)
        return saveLockHeld;
    // Another vesk-mod holds it for a moment; a longer hold is for the
    // caller to wait out.
    for (int waited = 0; waited < 10; ++waited) {
        HANDLE fresh = INVALID_HANDLE_VALUE;
        const NameLock lock = lockByName(*f, fresh);
        if (lock == NameLock::failed)
            return saveLockFailed;
        if (lock == NameLock::held) {
            CloseHandle(f->file);
            f->file = fresh;
            f->locked = true;
            return saveLockHeld;
        }
        Sleep(10);
    }
    windows::noteFileError(ERROR_LOCK_VIOLATION);
    return saveLockBusy;
}

uint16_t rereadBytes(int16_t handle, uint8_t* buffer, uint16_t count) {
    HeldFile* f = fileOf(handle);
    if (f == nullptr)
        return 0;
    dropCopy(*f); // what was written is written again from what is read now
    if (lockForSave(handle) != saveLockHeld)
        return 0;
    return static_cast<uint16_t>(readAt(f->file, buffer, count, 0));
}

bool writeBytes(int16_t handle, uint32_t position, const uint8_t* bytes, uint16_t count) {
    HeldFile* f = fileOf(handle);
    if (f == nullptr)
        return false;
    if (position < 1) {
        windows::noteFileError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (f->copy == INVALID_HANDLE_VALUE && !beginCopy(*f))
        return false;
    if (!writeAt(f->copy, bytes, count, static_cast<LONGLONG>(position) - 1)) {
        dropCopy(*f); // nothing of this handle's writes is kept
        return false;
    }
    return true;
}

bool closeAll() {
    std::vector<HeldFile>& files = openFiles();
    bool allClosed = true;
    DWORD firstError = ERROR_SUCCESS;
    for (HeldFile& f : files) {
        if (f.file == INVALID_HANDLE_VALUE)
            continue;
        bool ok = f.copy == INVALID_HANDLE_VALUE || commitCopy(f);
        const DWORD error = GetLastError();
        // Closing the file gives up its lock, now that the copy is in place.
        CloseHandle(f.file);
        if (!ok && allClosed) {
            allClosed = false;
            firstError = error;
        }
    }
    files.clear();
    if (!allClosed)
        windows::noteFileError(firstError);
    return allClosed;
}

// vesk-mod's image: the file it was given, else vesk.com here (Windows
// names take either letter case).
bool imageFileName(Text& name) {
    ChosenImage& chosen = chosenImage();
    chosen = ChosenImage{}; // no earlier choice is opened by its name
    const std::vector<std::wstring> arguments = windows::programArguments();
    std::wstring wanted = arguments.size() == 1 ? arguments[0] : std::wstring(L"vesk.com");
    if (arguments.size() != 1) {
        // The name as the folder holds it.
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileExW(wanted.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
        if (search != INVALID_HANDLE_VALUE) {
            if (windows::pcOf(found.cFileName).size() == wanted.size())
                wanted = found.cFileName; // not a long name found by its short one
            FindClose(search);
        }
    }
    name = shownName(wanted);
    if (wanted.empty()) {
        name = textOf("\"\"");
        windows::noteOwnReason("the argument is empty");
        return false;
    }
    const std::wstring path = windows::fullPath(wanted);
    if (path.empty()) {
        windows::noteFileError(ERROR_INVALID_NAME);
        return false;
    }
    if (explainNotFile(path))
        return false;
    chosen.chosen = true;
    chosen.shown = name;
    chosen.path = path;
    return true;
}

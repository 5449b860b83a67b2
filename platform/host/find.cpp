// The search reads the directory as findNext asks for names and keeps none
// of them: one pass per spec, a constant cost and no memory per entry.
#include "platform/dos.h"
#include "platform/host/dos_path.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"
#include "platform/host/path_name.h"
#include "platform/host/pattern_match.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

using namespace host;

namespace {

// The names of an open directory, one after the other. On Linux straight
// from getdents64: readdir takes and gives back a lock for every name, a
// good part of the cost of reading a large directory.
struct Entries {
    int fd = -1;
#if defined(__linux__)
    alignas(8) char buffer[32768];
    long filled = 0; // bytes the last getdents64 gave
    long at = 0;     // the next record in them
#else
    DIR* stream = nullptr;
#endif
};

bool openEntries(Entries& e, const std::string& path) {
    e.fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (e.fd < 0)
        return false;
#if defined(__linux__)
    e.filled = e.at = 0;
#else
    e.stream = fdopendir(e.fd);
    if (e.stream == nullptr) {
        close(e.fd);
        e.fd = -1;
        return false;
    }
#endif
    return true;
}

void closeEntries(Entries& e) {
#if defined(__linux__)
    if (e.fd >= 0)
        close(e.fd);
#else
    if (e.stream != nullptr)
        closedir(e.stream);
    e.stream = nullptr;
#endif
    e.fd = -1;
}

// The next name and its type (a DT_ value), or nullptr at the end or on an
// error. Records of deleted names (inode 0) are passed over, as readdir does.
const char* nextEntry(Entries& e, unsigned char& type) {
#if defined(__linux__)
    // A record: inode (8 bytes), offset (8), length (2), type (1), the name.
    constexpr long kLengthAt = 16, kTypeAt = 18, kNameAt = 19;
    for (;;) {
        if (e.at >= e.filled) {
            e.filled = syscall(SYS_getdents64, e.fd, e.buffer, sizeof e.buffer);
            e.at = 0;
            if (e.filled <= 0)
                return nullptr;
        }
        const char* record = e.buffer + e.at;
        unsigned short length;
        std::memcpy(&length, record + kLengthAt, sizeof length);
        e.at += length;
        uint64_t inode;
        std::memcpy(&inode, record, sizeof inode);
        if (inode != 0) {
            type = static_cast<unsigned char>(record[kTypeAt]);
            return record + kNameAt;
        }
    }
#else
    const dirent* entry = readdir(e.stream);
    if (entry == nullptr)
        return nullptr;
    type = entry->d_type;
    return entry->d_name;
#endif
}

struct Search {
    Entries entries;
    bool open = false;
    std::string namePattern;
    bool everyName = false; // the usual spec: no name need be matched
    std::optional<LocaleText> locale;
};

Search& search() {
    static Search s;
    return s;
}

void endSearch(Search& s) {
    if (s.open)
        closeEntries(s.entries);
    s.open = false;
    s.locale.reset();
}

// Regular files and links to them; the type from the directory spares a
// stat for most entries.
bool ordinaryFile(int directory, const char* name, unsigned char type) {
    if (type == DT_REG)
        return true;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return false;
    struct stat st;
    return fstatat(directory, name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

} // namespace

Text findFirst(const Text& pattern) {
    Search& s = search();
    endSearch(s);
    std::string path;
    if (!posixPathOf(bytesOf(pattern), path))
        return Text{};
    std::string directory = directoryOf(path);
    s.namePattern = baseName(path);
    if (s.namePattern.empty())
        return Text{};
    s.everyName = matchesEveryName(s.namePattern);
    s.locale.emplace();
    s.open = openEntries(s.entries, s.locale->fromPc(directory.empty() ? "." : directory));
    return findNext();
}

namespace {

// Most names are plain ASCII and need no conversion: copied into `t` as they
// are read, in one pass. False, with what was copied counted in `t`, at a
// byte that is not ASCII or when the name is longer than a text.
bool copyPlainAscii(const char* raw, Text& t) {
    int16_t n = 0;
    for (; n < Text::capacity(); ++n) {
        const auto c = static_cast<uint8_t>(raw[n]);
        if (c == 0 || c >= 0x80)
            break;
        t.bytes[n] = c;
    }
    t.count = n;
    return raw[n] == '\0';
}

// Back to the empty text, every byte zero again.
void clearText(Text& t) {
    for (int16_t i = 0; i < t.count; ++i)
        t.bytes[i] = 0;
    t.count = 0;
}

} // namespace

Text findNext() {
    Search& s = search();
    Text found; // what every path returns, so that it is made in the caller's place
    if (!s.open)
        return found;
    unsigned char type = DT_UNKNOWN;
    while (const char* raw = nextEntry(s.entries, type)) {
        if (raw[0] == '.')
            continue;
        if (copyPlainAscii(raw, found)) {
            if ((s.everyName || nameMatches(s.namePattern, bytesOf(found))) &&
                ordinaryFile(s.entries.fd, raw, type))
                return found;
        } else {
            std::string_view name(raw);
            std::string converted;
            if (!plainAscii(name)) {
                converted = s.locale->toPc(name);
                name = converted;
            }
            if ((s.everyName || nameMatches(s.namePattern, name)) &&
                ordinaryFile(s.entries.fd, raw, type)) {
                found = textOfBytes(name);
                return found;
            }
        }
        clearText(found);
    }
    endSearch(s);
    return found;
}

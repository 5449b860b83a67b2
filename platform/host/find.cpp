// The search reads the directory as findNext asks for names and keeps none
// of them: one pass per spec, a constant cost and no memory per entry.
#include "platform/dos.h"
#include "platform/host/directory_entries.h"
#include "platform/host/dos_path.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"
#include "platform/host/path_name.h"
#include "platform/host/pattern_match.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <string>
#include <sys/stat.h>

using namespace host;

namespace {

// The buffer comes last, so that setting up the rest at start touches only
// the page a small directory's names land in anyway.
struct Search {
    bool open = false;
    long filled = 0; // bytes of records the last read gave
    long at = 0;     // the next record in them
    // Records read ahead into the buffer while the directory stays open,
    // and which directory they are of (readAheadFirstSearch).
    long readAhead = 0;
    dev_t aheadDevice = 0;
    ino_t aheadInode = 0;
    std::string namePattern;
    bool everyName = false;           // the usual spec: no name need be matched
    std::optional<LocaleText> locale; // looked up for the first text beyond ASCII
    // Names are read in words of eight bytes: the last word of the last
    // name may reach past the records, into the spare bytes.
    alignas(8) char records[32768 + 8];
};

Search gSearch; // the one search under way

Search& search() {
    return gSearch;
}

const LocaleText& localeOf(Search& s) {
    if (!s.locale)
        s.locale.emplace();
    return *s.locale;
}

void endSearch(Search& s) {
    if (s.open)
        closeEntries();
    s.open = false;
    s.filled = s.at = 0; // no record is left to look at
    s.locale.reset();
}

// A link, or a name whose type the directory does not give: a regular file
// behind it?
[[gnu::noinline]] bool regularBehind(const char* name, unsigned char type) {
    if (type != DT_LNK && type != DT_UNKNOWN)
        return false;
    struct stat st;
    return fstatat(entriesDescriptor(), name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

// Regular files and links to them; the type from the directory spares a
// stat for most entries.
inline bool ordinaryFile(const char* name, unsigned char type) {
    return type == DT_REG || regularBehind(name, type);
}

// The records read ahead, for a search of `directory` that is the same
// directory they are of (whatever its name now): the search goes on from
// them, its directory still open. Any other search drops them.
bool takeReadAhead(Search& s, const char* directory) {
    if (s.readAhead == 0)
        return false;
    const long filled = s.readAhead;
    s.readAhead = 0;
    struct stat st;
    if (directory != nullptr && stat(directory, &st) == 0 && st.st_dev == s.aheadDevice &&
        st.st_ino == s.aheadInode) {
        s.filled = filled;
        s.at = 0;
        return true;
    }
    closeEntries();
    return false;
}

} // namespace

namespace host {

void readAheadFirstSearch() {
    Search& s = search();
    if (s.open || s.readAhead != 0 || !commandTail().empty() || !openEntries("."))
        return;
    struct stat st;
    const long filled =
        fstat(entriesDescriptor(), &st) == 0 ? readEntries(s.records, sizeof s.records - 8) : -1;
    if (filled <= 0) {
        closeEntries();
        return;
    }
    s.readAhead = filled;
    s.aheadDevice = st.st_dev;
    s.aheadInode = st.st_ino;
}

} // namespace host

Text findFirst(const Text& pattern) {
    Search& s = search();
    endSearch(s);
    std::string path;
    if (!posixPathOf(bytesOf(pattern), path) || (s.namePattern = baseName(path)).empty()) {
        takeReadAhead(s, nullptr);
        return Text{};
    }
    std::string directory = directoryOf(path);
    s.everyName = matchesEveryName(s.namePattern);
    if (directory.empty())
        directory = ".";
    if (!plainAscii(directory))
        directory = localeOf(s).fromPc(directory);
    s.open = takeReadAhead(s, directory.c_str()) || openEntries(directory);
    return findNext();
}

namespace {

// A name into `found` a word at a time, as the records allow, while its end
// and any byte beyond ASCII are looked for: true for a plain ASCII name,
// which is then the whole text. Only the name's words are written; the rest
// of the text is never read.
[[gnu::always_inline]] inline bool copyPlainName(const char* raw, Text& found) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    if (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__)
        return false; // the bytes of a word stand the other way round
    uint64_t high = 0;
    for (int16_t n = 0; n <= Text::capacity() - 8; n = static_cast<int16_t>(n + 8)) {
        uint64_t word;
        std::memcpy(&word, raw + n, sizeof word);
        std::memcpy(found.bytes + n, &word, sizeof word);
        // The lowest byte that is zero sets its high bit here (bytes above
        // it may too, by the borrow).
        const uint64_t zero = (word - kOnes) & ~word & kHighs;
        if (zero == 0) {
            high |= word;
            continue;
        }
        found.count = static_cast<int16_t>(n + __builtin_ctzll(zero) / 8);
        // The bytes of this word up to the zero.
        return ((high | (word & (zero ^ (zero - 1)))) & kHighs) == 0;
    }
    return false;
}

// Any other name: converted to PC characters, or too long for the loop
// above. Apart, so that the usual names need none of its strings.
[[gnu::noinline]] bool matchOther(Search& s, const char* raw, unsigned char type, Text& found) {
    std::string_view name(raw);
    std::string converted;
    if (!plainAscii(name)) {
        converted = localeOf(s).toPc(name);
        name = converted;
    }
    if (!(s.everyName || nameMatches(s.namePattern, name)) || !ordinaryFile(raw, type))
        return false;
    found = textOfBytes(name);
    return true;
}

} // namespace

namespace {

// Every path of the search over the records, the rest of findNext: the
// next name into `found`, empty at the end.
[[gnu::noinline]] void nextOfAny(Search& s, Text& found) {
    found.count = 0;
    if (!s.open)
        return;
    for (;;) {
        if (s.at >= s.filled) {
            s.filled = readEntries(s.records, sizeof s.records - 8);
            s.at = 0;
            if (s.filled <= 0)
                break;
        }
        const char* record = s.records + s.at;
        unsigned short length;
        std::memcpy(&length, record + kRecordLengthAt, sizeof length);
        s.at += length;
        uint64_t inode;
        std::memcpy(&inode, record, sizeof inode);
        const char* raw = record + kRecordNameAt;
        if (inode == 0 || raw[0] == '.')
            continue;
        const auto type = static_cast<unsigned char>(record[kRecordTypeAt]);
        if (copyPlainName(raw, found)) { // most names
            if ((s.everyName || nameMatches(s.namePattern, bytesOf(found))) &&
                ordinaryFile(raw, type))
                return;
        } else if (matchOther(s, raw, type, found)) {
            return;
        }
    }
    found.count = 0;
    endSearch(s);
}

} // namespace

Text findNext() {
    Search& s = search();
    Text found; // made in the caller's place, by every path
    // Most names of the usual spec: the next record is a regular file with
    // a plain name. Tried with nothing to save and restore, the record left
    // as it is for the full path when it is anything else.
    if (s.at < s.filled && s.everyName) { // records only while a search is open
        const char* record = s.records + s.at;
        uint64_t inode;
        std::memcpy(&inode, record, sizeof inode);
        const char* raw = record + kRecordNameAt;
        if (inode != 0 && raw[0] != '.' && record[kRecordTypeAt] == DT_REG &&
            copyPlainName(raw, found)) {
            unsigned short length;
            std::memcpy(&length, record + kRecordLengthAt, sizeof length);
            s.at += length;
            return found;
        }
    }
    nextOfAny(s, found);
    return found;
}

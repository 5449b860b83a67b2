// The search reads the directory as findNext asks for names and keeps none
// of them: one pass per spec, a constant cost and no memory per entry.
#include "platform/dos.h"
#include "platform/host/dos_path.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"
#include "platform/host/path_name.h"
#include "platform/host/pattern_match.h"

#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace host;

namespace {

struct Search {
    DIR* directory = nullptr;
    std::string namePattern;
    std::optional<LocaleText> locale;
};

Search& search() {
    static Search s;
    return s;
}

void endSearch(Search& s) {
    if (s.directory != nullptr)
        closedir(s.directory);
    s.directory = nullptr;
    s.locale.reset();
}

// Regular files and links to them; the type from the directory spares a
// stat for most entries.
bool ordinaryFile(int directory, const dirent* entry) {
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat st;
    return fstatat(directory, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

DIR* openDirectory(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* directory = fdopendir(fd);
    if (directory == nullptr)
        close(fd);
    return directory;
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
    s.locale.emplace();
    s.directory = openDirectory(s.locale->fromPc(directory.empty() ? "." : directory));
    return findNext();
}

Text findNext() {
    Search& s = search();
    if (s.directory == nullptr)
        return Text{};
    while (const dirent* entry = readdir(s.directory)) {
        const char* raw = entry->d_name;
        if (raw[0] == '.')
            continue;
        std::string_view name(raw);
        std::string converted;
        if (!plainAscii(name)) {
            converted = s.locale->toPc(name);
            name = converted;
        }
        if (nameMatches(s.namePattern, name) && ordinaryFile(dirfd(s.directory), entry))
            return textOfBytes(name);
    }
    endSearch(s);
    return Text{};
}

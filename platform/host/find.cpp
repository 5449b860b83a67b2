// The search reads the whole directory at findFirst, keeps the matching names
// and hands them out one by one: one read per spec, a constant cost per entry.
#include "platform/dos.h"
#include "platform/host/dos_path.h"
#include "platform/host/host.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"
#include "platform/host/path_name.h"
#include "platform/host/pattern_match.h"

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace host;

namespace {

struct Search {
    std::vector<std::string> names;
    std::size_t next = 0;
};

Search& search() {
    static Search s;
    return s;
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

void collect(const std::string& directory, std::string_view namePattern, const LocaleText& locale,
             std::vector<std::string>& names) {
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string name = locale.toPc(entry->d_name);
        if (nameMatches(namePattern, name) && ordinaryFile(fd, entry))
            names.push_back(std::move(name));
    }
    closedir(dir);
}

} // namespace

Text findFirst(const Text& pattern) {
    Search& s = search();
    s.names.clear();
    s.next = 0;
    std::string path;
    if (!posixPathOf(bytesOf(pattern), path))
        return Text{};
    std::string directory = directoryOf(path);
    std::string namePattern = baseName(path);
    if (namePattern.empty())
        return Text{};
    LocaleText locale;
    collect(locale.fromPc(directory.empty() ? "." : directory), namePattern, locale, s.names);
    return findNext();
}

Text findNext() {
    Search& s = search();
    if (s.next >= s.names.size())
        return Text{};
    return textOfBytes(s.names[s.next++]);
}

#include "platform/windows/current_directory.h"

#include "common/directory_form.h"
#include "platform/dos.h"
#include "platform/windows/wide_text.h"

#include <vector>
#include <windows.h>

namespace windows {

namespace {

constexpr size_t kLongest = kLongestDirectory;

Text textOfPc(const std::string& pc) {
    Text t;
    for (char c : pc)
        t.append(static_cast<uint8_t>(c));
    return t;
}

} // namespace

std::wstring workingDirectory() {
    std::wstring directory(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), &directory[0]);
        if (n == 0)
            return std::wstring();
        if (n < directory.size()) {
            directory.resize(n);
            break;
        }
        directory.resize(n);
    }
    if (directory.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        return L"\\\\" + directory.substr(8);
    if (directory.compare(0, 4, L"\\\\?\\") == 0)
        return directory.substr(4);
    return directory;
}

Text promptFormOf(const std::wstring& directory) {
    const std::string path = pcOf(directory);
    std::string root, shortRoot;
    size_t from = 0;
    const bool drive = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
    if (drive) {
        from = 3;
    } else if (path.compare(0, 2, "\\\\") == 0) {
        // \\server\share is the root of a share.
        const size_t server = path.find('\\', 2);
        const size_t share = server == std::string::npos ? server : path.find('\\', server + 1);
        from = share == std::string::npos ? path.size() : share + 1;
        root = path.substr(0, from);
        shortRoot = "\\\\...\\";
    } else {
        return Text{};
    }
    std::vector<std::string> parts;
    while (from < path.size()) {
        size_t slash = path.find('\\', from);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > from)
            parts.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    std::string below;
    for (size_t i = 0; i < parts.size(); ++i)
        below += (i == 0 ? "" : "\\") + parts[i];
    if (drive) {
        Text shown;
        const char letter =
            path[0] >= 'a' && path[0] <= 'z' ? static_cast<char>(path[0] - 32) : path[0];
        appendDirectoryForm(shown, static_cast<uint8_t>(letter), below.c_str(), false);
        return shown;
    }
    // A share's form, by the same rule with its own root.
    std::string full = root + below;
    if (full.size() > 3 && full.back() == '\\')
        full.pop_back();
    if (full.size() <= kLongest)
        return textOfPc(full);
    std::string tail;
    for (size_t i = parts.size(); i-- > 0;) {
        std::string wider = tail.empty() ? parts[i] : parts[i] + "\\" + tail;
        if (shortRoot.size() + wider.size() > kLongest)
            break;
        tail = wider;
    }
    if (tail.empty() && !parts.empty())
        tail = parts.back().substr(0, kLongest - shortRoot.size());
    return textOfPc(shortRoot + tail);
}

} // namespace windows

Text currentDirectory() {
    const std::wstring directory = windows::workingDirectory();
    return directory.empty() ? Text{} : windows::promptFormOf(directory);
}

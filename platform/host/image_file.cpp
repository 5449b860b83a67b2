/*
 * Finds the program image by name in a list of directories. Each place is a string put directly
 * before the file name, so it ends in '/' or is empty for the working directory. findRuleImage
 * tries the user's place, then the shared ones, and hands each to findImageIn, which takes the
 * exact lower-case name first and scans for other letter case only without it. Nothing is kept
 * between calls.
 */
#include "platform/host/image_file.h"

#include "common/text.h"
#include "platform/host/path_name.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace host {

namespace {

constexpr const char* kImageName = "vesk.com";

// stat follows links, so a link to a regular file counts, and a dangling one does not.
bool isOrdinaryFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool sameIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (upperLetter(static_cast<uint8_t>(*a)) != upperLetter(static_cast<uint8_t>(*b)))
            return false;
    // At least one text has ended here: "vesk.co" leaves '\0' against 'm' and is not the same.
    return *a == *b;
}

// Empty when neither variable holds an absolute path; ruleImagePlaces then leaves the user's place
// out.
std::string configDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is to be ignored, as if it were not set.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/vesk/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config/vesk/";
    return std::string();
}

// $XDG_CONFIG_DIRS, most important first (/etc/xdg when it is not set or
// empty); a relative entry is ignored.
std::vector<std::string> systemConfigDirectories() {
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    std::string list = value != nullptr && *value != '\0' ? value : "/etc/xdg";
    std::vector<std::string> directories;
    for (const std::string& entry : pathListEntries(list))
        if (!entry.empty() && entry[0] == '/')
            directories.push_back(entry + "/vesk/");
    return directories;
}

} // namespace

ImageSearch findImageIn(const std::string& directory, std::string& path) {
    if (isOrdinaryFile(directory + kImageName)) {
        path = directory + kImageName;
        return ImageSearch::found;
    }
    // opendir takes no empty name, so "." stands in for it; a directory that cannot be opened
    // counts as holding no image.
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr)
        return ImageSearch::none;
    int matches = 0;
    std::string match;
    while (const dirent* entry = readdir(dir)) {
        if (sameIgnoringCase(entry->d_name, kImageName) &&
            isOrdinaryFile(directory + entry->d_name)) {
            ++matches;
            match = directory + entry->d_name;
        }
    }
    closedir(dir);
    // With none or several, `path` stays as the caller passed it.
    if (matches == 1)
        path = match;
    return matches == 0   ? ImageSearch::none
           : matches == 1 ? ImageSearch::found
                          : ImageSearch::several;
}

std::vector<std::string> ruleImagePlaces(const std::string& executableDirectory) {
    std::vector<std::string> places;
    std::string config = configDirectory();
    if (!config.empty())
        places.push_back(config);
    std::vector<std::string> shared = sharedImagePlaces(executableDirectory);
    places.insert(places.end(), shared.begin(), shared.end());
    return places;
}

std::vector<std::string> sharedImagePlaces(const std::string& executableDirectory) {
    std::vector<std::string> places = systemConfigDirectories();
    if (!executableDirectory.empty()) {
        places.push_back(executableDirectory);
        // Relies on the trailing '/': "/usr/bin/" gives "/usr/bin/../share/vesk/".
        places.push_back(executableDirectory + "../share/vesk/");
    }
    return places;
}

std::string findRuleImage(const std::string& executableDirectory) {
    for (const std::string& place : ruleImagePlaces(executableDirectory)) {
        std::string path;
        // Several in one place is no image there; the next place may hold one.
        if (findImageIn(place, path) == ImageSearch::found)
            return path;
    }
    return std::string();
}

} // namespace host

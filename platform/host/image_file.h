// Where the rule image vesk.com is found. Both programs find it by one
// name rule; vesk looks in several places, vesk-mod in the working directory.
#pragma once

#include <string>
#include <vector>

namespace host {

enum class ImageSearch { found, none, several };

// In `directory` ("" for the working directory, else ending in '/'): the
// ordinary file "vesk.com" itself, else the one file whose name is that in
// other letter case. `path` is set when found.
ImageSearch findImageIn(const std::string& directory, std::string& path);

// The places vesk reads its rules from, in order: $XDG_CONFIG_HOME/vesk/
// (~/.config/vesk/ when that is not set), then the shared places below.
// Each ends in '/'.
std::vector<std::string> ruleImagePlaces(const std::string& executableDirectory);
// The places of the rules a user has not changed: vesk/ in each of
// $XDG_CONFIG_DIRS (/etc/xdg when that is not set), beside the executable,
// and ../share/vesk/ from there.
std::vector<std::string> sharedImagePlaces(const std::string& executableDirectory);

// The first image in those places; "" when there is none.
std::string findRuleImage(const std::string& executableDirectory);

} // namespace host

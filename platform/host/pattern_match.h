// Wildcard names the way DOS and Windows match long names: '*' is any run of
// characters, dots included; '?' is exactly one character; a pattern that ends
// in ".*" also takes the name without that extension (so "*.*" is every
// name); a pattern that ends in '.' takes only names without a dot. Letters
// match in either case. Names and patterns are PC characters.
#pragma once

#include <string_view>

namespace host {

bool nameMatches(std::string_view pattern, std::string_view name);
// Whether the pattern takes every name ("*" and "*.*"), without looking at one.
bool matchesEveryName(std::string_view pattern);

} // namespace host

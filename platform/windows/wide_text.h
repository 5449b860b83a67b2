// Names, paths and lines between the logic's PC characters and the UTF-16
// of the W calls, through the one CP437 table, so that the console's code
// page plays no part.
#pragma once

#include "common/text.h"

#include <string>
#include <string_view>

namespace windows {

// Codes below 128 stay as they are (control codes too); the others become
// their glyphs.
std::wstring wideOf(std::string_view pc);
std::wstring wideOf(const Text& pc);
// A character without a CP437 form (a surrogate pair counting as one)
// becomes '?'.
std::string pcOf(std::wstring_view wide);
// As much of pcOf as fits in a text.
Text textOfWide(std::wstring_view wide);

} // namespace windows

// The process's environment as the W calls give it.
#pragma once

#include <string>

namespace windows {

// A variable's value; "" when it is not set.
std::wstring environmentValue(const wchar_t* name);

} // namespace windows

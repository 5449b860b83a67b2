// Why a file operation failed where errno has no word for it. The reason is
// told by lastFileError until the next failure sets errno again.
#pragma once

namespace host {

// The same words wherever the same state of the image is found: at the
// start and at the save.
constexpr const char* kNotRegular = "is not a regular file";
constexpr const char* kReplaced = "was replaced while it was edited";

// Sets errno to 0 and the reason to `reason` (a text that lives on).
void failWithReason(const char* reason);

} // namespace host

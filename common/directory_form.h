// A directory as a prompt shows it: at most 40 characters.
#pragma once

#include "common/text.h"

constexpr int16_t kLongestDirectory = 40;

// Appends `drive`, ":\" and `path` (the folders below the root, joined by
// '\', none empty) to an empty `shown`. A longer one keeps "X:\...\" and as
// many of its last folders as fit whole; a last folder too long on its own
// keeps its first characters. `namesFit`: no folder is longer than 12, as
// under DOS, so none is ever cut (and the DOS program carries no code for it).
void appendDirectoryForm(Text& shown, uint8_t drive, const char* path, bool namesFit);

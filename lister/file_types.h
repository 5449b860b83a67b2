// The ten file-type rules and the colour they give a display text.
#pragma once

#include "lister/records.h"

// The rules the program's own image file holds; the built-in defaults when
// that file is missing or not of the right length.
void loadFileTypes(FileTypeTable& table);
// The colour of the first rule whose type text occurs in `text`, else 7.
int16_t colourFor(const FileTypeTable& table, const DisplayText& text);

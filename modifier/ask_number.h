// The modifier's number prompt.
#pragma once

#include "common/text.h"

// The first item of a typed line: leading blanks skipped; a quoted item runs
// to the next double quote or the end, any other item to a blank or a comma.
Text firstItem(const Text& line);

// Prints the prompt and "?", reads a line and gives its first item as a
// number (0 when it holds none). Leaves the program, saving nothing, when the
// input ends before Enter.
int16_t askNumber(const char* prompt);

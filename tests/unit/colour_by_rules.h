// The colour the rules give one display text, through the index a whole
// listing is coloured by.
#pragma once

#include "lister/file_types.h"

inline int16_t colourByRules(const FileTypeTable& table, const DisplayText& text) {
    RuleIndex index;
    indexRules(table, index);
    return colourFor(index, text);
}

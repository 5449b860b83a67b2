// The ten file-type rules and the colour they give a display text.
#pragma once

#include "lister/records.h"

// The rules made ready for colouring a whole listing, so that each text is
// read once for all ten: bit k of a mask stands for rule k + 1.
struct RuleIndex {
    uint16_t firstIs[256];  // the rules whose type text begins with the character
    uint16_t secondIs[256]; // the same for the second character, and the shorter rules
    uint16_t inEveryText;   // the rules of no characters
    TypeText upper[kRuleCount];
    int16_t colour[kRuleCount];
};

// The rules the program's own image file holds; the built-in defaults when
// that file is missing or not of the right length.
void loadFileTypes(FileTypeTable& table);
void indexRules(const FileTypeTable& table, RuleIndex& index);
// The colour of the first rule whose type text occurs in `text`, else 7.
int16_t colourFor(const RuleIndex& index, const DisplayText& text);
int16_t colourFor(const FileTypeTable& table, const DisplayText& text);

// The ten file-type rules and the colour they give a display text.
#pragma once

#include "lister/records.h"

// The rules made ready for colouring a whole listing: each text is read
// once for all ten, and a rule is tried only where a text has a character
// that some rule begins with.
struct RuleIndex {
    bool starts[256];          // some rule begins with the character
    uint32_t word[kRuleCount]; // the type text in upper case, its first character lowest
    uint32_t mask[kRuleCount]; // the bytes of the word the type text has
    int16_t length[kRuleCount];
    int16_t colour[kRuleCount];
    int16_t firstEmpty; // the first rule of no characters, which is in every text
};

// The rules the program's own image file holds; the built-in defaults when
// that file is missing or not of the right length.
void loadFileTypes(FileTypeTable& table);
void indexRules(const FileTypeTable& table, RuleIndex& index);
// The colour of the first rule whose type text occurs in `text`, else kLightGrey.
int16_t colourFor(const RuleIndex& index, const DisplayText& text);

// The image vesk-mod edits, as imageFileName found it: the directory that
// holds it, from the one walk of its path, its name there and which file it
// was. openReadWrite opens that same file when it is given the name shown
// for it, so a path longer than a Text still opens, and a file put in its
// place between the two is told, not opened.
#pragma once

#include "common/text.h"

#include <string>
#include <sys/types.h>

namespace host {

struct ChosenImage {
    bool chosen = false;
    Text shown;         // the name in messages, shortened where it is long
    int directory = -1; // owned here
    std::string name;   // the file's name in it
    dev_t device = 0;
    ino_t inode = 0;
};

ChosenImage& chosenImage();

// A name for messages: `pc` itself, or where it is longer than leaves room
// for any reason in a line, "..." and its end.
Text shownName(const std::string& pc);

} // namespace host

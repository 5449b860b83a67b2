// Everything vesk-mod holds from start to end.
#pragma once

#include "common/patch_layout.h"

struct ModifierState {
    uint8_t fileImage[kImageSize]; // the whole file; only the rule fields change
    FileTypeTable fileTypes;
    int16_t file;  // open handle of the image
    Text fileName; // as it was opened, for the message when saving fails
};

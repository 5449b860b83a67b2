// vesk-mod: shows the ten file-type rules of vesk.com and rewrites them.
#pragma once

#include "common/patch_layout.h"

// The whole program; ends through endProgram.
[[noreturn]] void runModifier();

// Writes the rule windows of the image as assignments that both the DOS
// start-up code (through the preprocessor) and the linker scripts (with
// INCLUDE) read, so that their figures come from common/patch_layout.h alone.
//   vesk-rule-windows OUTPUT
#include "common/patch_layout.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "/* Written by vesk-rule-windows from common/patch_layout.h: file offsets\n"
                 "   counted from 0 and lengths in bytes. */\n"
                 "image_size = %d;\n"
                 "colour_window = %d;\n"
                 "colour_window_length = %d;\n"
                 "type_text_window = %d;\n"
                 "type_text_window_length = %d;\n",
                 kImageSize, kColourWindow.from, kColourWindow.length, kTypeTextWindow.from,
                 kTypeTextWindow.length);
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

// Writes the rule image vesk.com with the default rules.
#include "common/patch_layout.h"

#include <cstdio>

// Exits with 2 on wrong usage and 1 when the output cannot be opened, fully written or closed;
// buffered bytes may fail only at the close.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    static uint8_t image[kImageSize];
    buildDefaultImage(image);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(image, 1, sizeof image, out) != sizeof image ||
        std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

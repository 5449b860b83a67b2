// Writes the DOS vesk.com: the unpacking stub, then the program packed, laid
// around the two rule windows, which get the default rules through
// PatchLayout. Fails with "vesk.com: N bytes over" when it does not fit.
//   vesk-pack-image PROGRAM.BIN STUB.BIN OUTPUT [REPORT]
// PROGRAM.BIN is the program as it lies in memory from offset 100h; STUB.BIN
// leaves the first window free and ends in a word the unpacked end is
// written to.
#include "common/patch_layout.h"
#include "tools/lz_pack.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct Window {
    size_t from; // file offset, counted from 0
    size_t to;   // one past the last byte
};

// The bytes PatchLayout owns: every colour, every type text.
constexpr Window kWindows[] = {
    {colourPosition(1) - 1, colourPosition(kRuleCount)},
    {typeTextPosition(1) - 1, typeTextPosition(kRuleCount) - 1 + kTypeTextLength},
};

bool inWindow(size_t offset) {
    for (const Window& w : kWindows)
        if (offset >= w.from && offset < w.to)
            return true;
    return false;
}

bool windowsFree(const std::vector<uint8_t>& bytes, const char* path) {
    for (size_t i = 0; i < bytes.size(); ++i)
        if (inWindow(i) && bytes[i] != 0) {
            std::fprintf(stderr, "%s: byte %zu lies in a rule window\n", path, i + 1);
            return false;
        }
    return true;
}

std::vector<uint8_t> readAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::perror(path);
        std::exit(1);
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s PROGRAM.BIN STUB.BIN OUTPUT [REPORT]\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> program = readAll(argv[1]);
    std::vector<uint8_t> stub = readAll(argv[2]);
    if (!windowsFree(stub, argv[2]))
        return 1;
    if (stub.size() < kWindows[0].to + 2) {
        std::fprintf(stderr, "%s: the stub must reach past the first rule window\n", argv[2]);
        return 1;
    }
    size_t unpackedEnd = 0x100 + program.size();
    stub[stub.size() - 2] = static_cast<uint8_t>(unpackedEnd);
    stub[stub.size() - 1] = static_cast<uint8_t>(unpackedEnd >> 8);

    std::vector<uint8_t> packed = lzPack(program);

    // The stream flows on past the windows, as the stub reads it.
    std::vector<uint8_t> image(stub);
    for (uint8_t byte : packed) {
        while (inWindow(image.size()))
            image.push_back(0);
        image.push_back(byte);
    }
    size_t used = image.size();
    if (used > static_cast<size_t>(kImageSize)) {
        std::fprintf(stderr, "vesk.com: %zu bytes over\n", used - kImageSize);
        return 1;
    }
    image.resize(kImageSize, 0);
    FileTypeTable rules;
    setDefaultRules(rules);
    writeRules(rules, image.data());

    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr || std::fwrite(image.data(), 1, image.size(), out) != image.size() ||
        std::fclose(out) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    if (argc == 5) {
        std::FILE* report = std::fopen(argv[4], "w");
        if (report == nullptr) {
            std::perror(argv[4]);
            return 1;
        }
        std::fprintf(report, "program %zu\nstub %zu\npacked %zu\nfree %zu\n", program.size(),
                     stub.size(), packed.size(), static_cast<size_t>(kImageSize) - used);
        std::fclose(report);
    }
    return 0;
}

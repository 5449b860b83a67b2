// Writes the DOS vesk.com: the unpacking stub, then the program packed, laid
// around the two rule windows, which get the default rules through
// PatchLayout, and a CRC in the last two bytes. Fails with
// "vesk.com: N bytes over" when it does not fit.
//   vesk-pack-image PROGRAM.BIN STUB.BIN OUTPUT [REPORT]
// PROGRAM.BIN is the program as it lies in memory from offset 100h; STUB.BIN
// leaves the first window free and ends in three words the packer fills: the
// end of the calls to make relative again (100h: none), the unpacked end,
// the end of the packed stream.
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
    {size_t(kColourWindow.from), size_t(kColourWindow.from + kColourWindow.length)},
    {size_t(kTypeTextWindow.from), size_t(kTypeTextWindow.from + kTypeTextWindow.length)},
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

constexpr uint16_t kOrigin = 0x100; // where DOS loads a .COM
// The stub unpacks from a copy of the file this far up the program's
// segment: the program and the rule bytes after it must end below.
constexpr size_t kCopyAt = 0x8000 + kOrigin;

// The last two bytes of the image hold the CRC-16 the stub checks before it
// unpacks anything: reflected, polynomial A001h, from 0, over every byte
// before them outside the rule windows.
constexpr size_t kChecked = static_cast<size_t>(kImageSize) - 2;

uint16_t imageCrc(const std::vector<uint8_t>& image) {
    uint16_t crc = 0;
    for (size_t i = 0; i < kChecked; ++i) {
        if (inWindow(i))
            continue;
        crc ^= image[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 1 ? crc >> 1 ^ 0xA001 : crc >> 1);
    }
    return crc;
}

// Every call (66h E8h and a 32-bit displacement; the code is 32-bit code in
// 16-bit mode) gets its target as an absolute 16-bit address with a zero
// word after it: calls to one routine then repeat and pack better. The stub
// scans the unpacked program the same way and makes them relative again,
// which gives the displacement back only when its upper word is the sign
// of its lower; when any 66h E8h is not such a call nothing is changed and
// the result is false.
bool makeCallsAbsolute(std::vector<uint8_t>& program) {
    std::vector<uint8_t> changed(program);
    for (size_t i = 0; i + 6 <= changed.size();) {
        if (changed[i] != 0x66 || changed[i + 1] != 0xE8) {
            ++i;
            continue;
        }
        uint32_t next = static_cast<uint32_t>(kOrigin + i + 6);
        uint32_t displacement = 0;
        for (int b = 5; b >= 2; --b)
            displacement = displacement << 8 | changed[i + b];
        uint16_t target = static_cast<uint16_t>(next + displacement);
        uint16_t high = target < static_cast<uint16_t>(next) ? 0xFFFF : 0;
        if (displacement >> 16 != high)
            return false;
        changed[i + 2] = static_cast<uint8_t>(target);
        changed[i + 3] = static_cast<uint8_t>(target >> 8);
        changed[i + 4] = 0;
        changed[i + 5] = 0;
        i += 6;
    }
    program = changed;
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
    if (stub.size() < kWindows[0].to + 6) {
        std::fprintf(stderr, "%s: the stub must reach past the first rule window\n", argv[2]);
        return 1;
    }
    size_t unpackedEnd = kOrigin + program.size();
    if (unpackedEnd + (kWindows[0].to - kWindows[0].from) + (kWindows[1].to - kWindows[1].from) >
        kCopyAt) {
        std::fprintf(stderr, "%s: the program reaches the copy the stub unpacks from\n", argv[1]);
        return 1;
    }
    // A call starts at least 6 bytes before the end.
    size_t callsEnd = makeCallsAbsolute(program) && program.size() >= 6 ? unpackedEnd - 5 : kOrigin;
    auto setWord = [&](std::vector<uint8_t>& bytes, size_t at, size_t value) {
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    const size_t words = stub.size() - 6;
    setWord(stub, words, callsEnd);
    setWord(stub, words + 2, unpackedEnd);

    std::vector<uint8_t> packed = lzPack(program);
    if (lzUnpack(packed, program.size()) != program) {
        std::fprintf(stderr, "vesk.com: the packed program does not unpack to itself\n");
        return 1;
    }

    // The stream flows on past the windows, as the stub reads it.
    std::vector<uint8_t> image(stub);
    for (uint8_t byte : packed) {
        while (inWindow(image.size()))
            image.push_back(0);
        image.push_back(byte);
    }
    size_t used = image.size();
    if (used > kChecked) {
        std::fprintf(stderr, "vesk.com: %zu bytes over\n", used - kChecked);
        return 1;
    }
    setWord(image, words + 4, kOrigin + used);
    image.resize(kImageSize, 0);
    FileTypeTable rules;
    setDefaultRules(rules);
    writeRules(rules, image.data());
    uint16_t crc = imageCrc(image);
    image[kChecked] = static_cast<uint8_t>(crc);
    image[kChecked + 1] = static_cast<uint8_t>(crc >> 8);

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
        // Free: what the stream may still grow by, the rule bytes it would
        // flow around not counted.
        size_t free = 0;
        for (size_t i = used; i < kChecked; ++i)
            free += inWindow(i) ? 0 : 1;
        std::fprintf(report, "program %zu\nstub %zu\npacked %zu\nend %zu\nfree %zu\n",
                     program.size(), stub.size(), packed.size(), used, free);
        std::fclose(report);
    }
    return 0;
}

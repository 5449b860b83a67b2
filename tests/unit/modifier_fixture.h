// vesk-mod run whole in-process, on real files in a directory of its own.
#pragma once

#include "common/patch_layout.h"
#include "modifier/modifier.h"
#include "platform/dos.h"
#include "platform/memory/memory_backend.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace modifier_test {

constexpr int kNotEnded = -1;

// An image whose bytes outside the rules are not all alike, so that a write
// touching anything but the rules shows.
inline std::vector<uint8_t> noisyImage() {
    std::vector<uint8_t> image(kImageSize);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + 3);
    FileTypeTable table;
    setDefaultRules(table);
    writeRules(table, image.data());
    return image;
}

inline std::string typeTextIn(const std::vector<uint8_t>& image, int rule) {
    return std::string(image.begin() + typeTextPosition(static_cast<int16_t>(rule)) - 1,
                       image.begin() + typeTextPosition(static_cast<int16_t>(rule)) + 3);
}
inline int colourIn(const std::vector<uint8_t>& image, int rule) {
    return image[static_cast<size_t>(colourPosition(static_cast<int16_t>(rule)) - 1)];
}

class ModifierRun : public test_support::InTemporaryDirectory {
  protected:
    void SetUp() override {
        memory::reset();
        InTemporaryDirectory::SetUp();
        directory_ = root();
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(directory_, std::filesystem::perms::owner_all, ignored);
        InTemporaryDirectory::TearDown();
    }

    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(directory_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> readFile(const std::string& name) {
        std::ifstream in(directory_ / name, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
    std::set<std::string> names() {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(directory_))
            found.insert(entry.path().filename().string());
        return found;
    }

    // The exit code, or kNotEnded when the program waited for keys the
    // script does not hold.
    int run() {
        int exitCode = memory::runScripted(runModifier).exitCode;
        closeAll(); // as the end of the process would
        return exitCode;
    }

    std::filesystem::path directory_;
};

} // namespace modifier_test

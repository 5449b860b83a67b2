// Helpers shared by the lister's tests: texts as strings and a temporary
// working directory filled with files.
#pragma once

#include "common/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace lister_test {

template <int16_t N> std::string str(const FixedText<N>& t) {
    return std::string(reinterpret_cast<const char*>(t.bytes), static_cast<size_t>(t.length()));
}

inline Text text(const std::string& s) {
    Text t;
    for (char c : s)
        t.append(static_cast<uint8_t>(c));
    return t;
}

// Makes a fresh directory and works in it; the old working directory comes
// back at the end.
class InTemporaryDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        char pattern[] = "/tmp/vesk-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        ASSERT_EQ(chdir(root_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(previous_.c_str()), 0);
        std::filesystem::remove_all(root_);
    }
    // A file relative to the temporary directory; its directories are made.
    void makeFile(const std::string& path) {
        std::filesystem::path p = root_ / std::filesystem::path(path);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    void makeDirectory(const std::string& path) {
        std::filesystem::create_directories(root_ / std::filesystem::path(path));
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
};

} // namespace lister_test

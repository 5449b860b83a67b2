// Helpers shared by the lister's tests: texts as strings and a temporary
// working directory filled with files.
#pragma once

#include "tests/support/test_support.h"

#include <filesystem>
#include <memory>
#include <string>

namespace lister_test {

using test_support::str;
using test_support::text;

// Makes a fresh directory and works in it; the old working directory comes
// back at the end.
class InTemporaryDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        tree_ = std::make_unique<test_support::TempTree>();
        root_ = tree_->root();
    }
    void TearDown() override { tree_.reset(); }
    // A file relative to the temporary directory; its directories are made.
    void makeFile(const std::string& path) { tree_->fileAndDirectories(path); }
    void makeDirectory(const std::string& path) {
        std::filesystem::create_directories(root_ / std::filesystem::path(path));
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::unique_ptr<test_support::TempTree> tree_;
    std::filesystem::path root_;
};

} // namespace lister_test

// What the tests of every layer share: texts as strings and a temporary
// directory tree that is the working directory while it lives, alone or as
// a test fixture.
#pragma once

#include "common/text.h"
#include "platform/host/host_text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ftw.h>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

// The line the lister waits under after a command or a message.
constexpr char kPause[] = "Press Enter to continue.";

template <int16_t N> std::string str(const FixedText<N>& t) {
    return std::string(reinterpret_cast<const char*>(t.bytes), static_cast<size_t>(t.length()));
}

inline Text text(const std::string& s) {
    return host::textOfBytes(s);
}

// Where a test's own files go: $TMPDIR (ctest gives each run a folder of
// its own there, which the run removes), else /tmp.
inline std::string temporaryRoot() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && dir[0] == '/' ? dir : "/tmp";
}

// Made under temporaryRoot(), resolved, and the working directory while it
// lives.
inline std::string workingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

class TempTree {
  public:
    TempTree() : previous_(workingDirectory()) {
        std::string pattern = temporaryRoot() + "/vesk-test-XXXXXX";
        EXPECT_NE(mkdtemp(&pattern[0]), nullptr);
        char* real = realpath(pattern.c_str(), nullptr);
        root_ = real;
        std::free(real);
        EXPECT_EQ(chdir(root_.c_str()), 0);
    }
    ~TempTree() {
        if (chdir(previous_.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << previous_;
        nftw(
            root_.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }
    std::string at(const std::string& relative) const { return root_ + "/" + relative; }

    void file(const std::string& relative, const std::string& content = "") const {
        std::ofstream(at(relative), std::ios::binary) << content;
    }
    void directory(const std::string& relative) const {
        EXPECT_EQ(mkdir(at(relative).c_str(), 0755), 0) << relative;
    }
    // A file with its missing directories made first.
    void fileAndDirectories(const std::string& relative, const std::string& content = "x") const {
        std::filesystem::path p(at(relative));
        std::filesystem::create_directories(p.parent_path());
        file(relative, content);
    }
    void link(const std::string& relative, const std::string& target) const {
        EXPECT_EQ(symlink(target.c_str(), at(relative).c_str()), 0) << relative;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(at(relative), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& relative) const {
        return access(at(relative).c_str(), F_OK) == 0;
    }

  private:
    std::string previous_;
    std::string root_;
};

// A fixture working in a fresh TempTree; the old working directory comes
// back at the end.
class InTemporaryDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        tree_ = std::make_unique<TempTree>();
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
    std::unique_ptr<TempTree> tree_;
    std::filesystem::path root_;
};

// A word the shell reads back as `s`: the tree may lie under a folder whose
// name holds blanks or quotes.
inline std::string shellQuoted(const std::string& s) {
    std::string quoted = "'";
    for (char c : s)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace test_support

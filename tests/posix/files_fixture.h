// A temporary directory tree to work in, and environment settings that last
// for one test. Both undo themselves.
#pragma once

#include "common/text.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace files_test {

// Gives a test a private directory to work in and puts back the process state it changes. TempTree
// records the working directory, moves into a fresh directory, and on destruction moves back and
// deletes the tree. ScopedEnv does the same for one environment variable. Both act on the whole
// process, so nested objects must end in reverse order, as scopes do.
inline std::string str(const Text& t) {
    return std::string(reinterpret_cast<const char*>(t.bytes), static_cast<size_t>(t.length()));
}

inline Text text(const std::string& s) {
    Text t;
    for (char c : s)
        t.append(static_cast<uint8_t>(c));
    return t;
}

inline std::string workingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// Made under /tmp, resolved, and the working directory while it lives.
class TempTree {
  public:
    TempTree() : previous_(workingDirectory()) {
        char pattern[] = "/tmp/vesk-files-test-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        // Links in the path are resolved so that root() matches what getcwd reports after the
        // chdir.
        char* real = realpath(pattern, nullptr);
        root_ = real;
        std::free(real);
        EXPECT_EQ(chdir(root_.c_str()), 0);
    }
    ~TempTree() {
        if (chdir(previous_.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << previous_;
        // FTW_DEPTH visits contents before their directory, which remove needs to find empty.
        // FTW_PHYS keeps the walk from following links, so a link's target outside the tree
        // survives.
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
        // The temporary stream closes at the end of the statement, so the content can be read
        // straight afterwards.
        std::ofstream(at(relative), std::ios::binary) << content;
    }
    void directory(const std::string& relative) const {
        EXPECT_EQ(mkdir(at(relative).c_str(), 0755), 0) << relative;
    }
    void link(const std::string& relative, const std::string& target) const {
        // The target is stored as given: link("d/l", "f") points to d/f, not to f in the root.
        EXPECT_EQ(symlink(target.c_str(), at(relative).c_str()), 0) << relative;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(at(relative), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& relative) const {
        // access follows links, so a link whose target is missing counts as absent.
        return access(at(relative).c_str(), F_OK) == 0;
    }

  private:
    std::string previous_;
    std::string root_;
};

// Sets (or with nullptr removes) an environment variable for a scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        // Copied before the change below, since setenv may invalidate the pointer from getenv.
        if (had_)
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::string old_;
    // Tells a variable that was unset from one that was set but empty.
    bool had_ = false;
};

} // namespace files_test

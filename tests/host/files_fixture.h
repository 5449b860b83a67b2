// The host tests' shared helpers: the temporary tree and texts of the
// tests of every layer, and environment settings that last for one test.
#pragma once

#include "tests/support/test_support.h"

#include <cstdlib>
#include <string>

namespace files_test {

using test_support::str;
using test_support::TempTree;
using test_support::text;
using test_support::workingDirectory;

// Sets (or with nullptr removes) an environment variable for a scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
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
    bool had_ = false;
};

} // namespace files_test

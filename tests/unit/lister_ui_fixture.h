// A lister state on the memory backend with a drawn page, for the tests of
// the listing view, the command-line editor, the key loop, the history and
// the dispatcher.
#pragma once

#include "lister/command_line.h"
#include "lister/dispatch.h"
#include "lister/history.h"
#include "lister/key_loop.h"
#include "lister/listing_view.h"
#include "lister/records.h"
#include "platform/memory/memory_backend.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ui_test {

using test_support::str;
using test_support::text;

// The display text of entry n: "E0042   .TXT".
inline std::string entryName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "E%04d   .TXT", n);
    return name;
}
inline int16_t entryColour(int n) {
    return static_cast<int16_t>(n % 15 + 1);
}

// Key scripts built in parts, pushed with memory::pushKeys.
using Key = KeyEvent;
inline constexpr auto ch = &memory::characterKey;
inline constexpr auto ext = &memory::extendedKey;
inline constexpr auto typed = &memory::textKeys;
inline std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline std::vector<Key> repeated(Key k, int times) {
    return std::vector<Key>(static_cast<size_t>(times), k);
}

constexpr int kScriptRanOut = -1;
constexpr int kLeftKeyLoop = -2;

class ListerScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        memory::reset(25);
        state_ = std::make_unique<RunState>();
        setPrompt("C:\\WORK> ", 1);
        state().prompt.screenAttribute = 0x1E;
        fillEntries(1);
    }

    RunState& state() { return *state_; }

    void setPrompt(const std::string& promptText, int16_t drivePosition) {
        state().prompt.promptText = text(promptText);
        state().prompt.drivePosition = drivePosition;
    }
    int16_t lineStart() { return static_cast<int16_t>(promptLength(state().prompt) + 1); }

    void fillEntries(int count) {
        EntryTable& table = state().entryTable;
        table.entryCount = static_cast<int16_t>(count);
        for (int n = 1; n <= count; ++n) {
            table.entries[n - 1].displayText = textCopy<kDisplayTextLength>(text(entryName(n)));
            table.entries[n - 1].colour = entryColour(n);
        }
    }

    // What the driver does before the key loop: a new view and its first page.
    void showFirstPage() {
        startListingView(state().view, state().entryTable.entryCount);
        drawListingPage(state().view, state().entryTable, state().prompt, state().line);
    }

    // Runs the key loop over `keys`: the outcome it returned, the exit code
    // when the program ended, or kScriptRanOut when it wanted more keys.
    int runKeys(const std::vector<Key>& keys) {
        memory::pushKeys(keys);
        return stopOf(memory::runScripted([&] { outcome_ = runKeyLoop(state()); }));
    }

    // kLeftKeyLoop, the exit code, or kScriptRanOut.
    static int stopOf(const memory::RunResult& run) {
        if (run.stop == memory::runReturned)
            return kLeftKeyLoop;
        return run.stop == memory::runEnded ? run.exitCode : kScriptRanOut;
    }

    // Row text from a 1-based column, `length` characters.
    std::string cells(int16_t row, int16_t column, int length) {
        return memory::rowText(row).substr(static_cast<size_t>(column - 1),
                                           static_cast<size_t>(length));
    }

    DispatchOutcome outcome_ = keepEditing;

  private:
    std::unique_ptr<RunState> state_;
};

} // namespace ui_test

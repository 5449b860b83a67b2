/*
 * Drives askNumber, firstItem and editField directly, with keys queued in the memory backend in
 * place of a keyboard. For the askNumber and editField tables each case resets the backend, places
 * the cursor, queues its keys and makes the call, then compares the result, the screen cells and
 * the cursor. The keys have to be queued before the call, which takes them from the queue until
 * Enter or Esc. When the input ends first the call does not return, so those tests go through
 * memory::runScripted, which reports how the run stopped.
 */
#include "modifier/ask_number.h"
#include "modifier/edit_field.h"
#include "platform/memory/memory_backend.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using test_support::str;
using test_support::text;

// Only the first item counts, and it is read as a signed 16-bit number, so 65538 gives 65538 -
// 65536 = 2. A line without a leading number, such as "abc" or ",5", gives 0. Inside quotes the
// comma belongs to the item, but the digits still end at it, so " 7,8" in quotes gives 7.
TEST(ModifierAskNumber, TakesTheFirstItemOfTheLine) {
    struct Case {
        const char* line;
        int value;
    } cases[] = {
        {"5 7", 5}, {"5,7", 5},      {"  5", 5}, {"&H0E", 14},  {"65538", 2},
        {"", 0},    {"   ", 0},      {"abc", 0}, {"-3", -3},    {"\"12\" 3", 12},
        {"\"7", 7}, {"\" 7,8\"", 7}, {",5", 0},  {"12abc", 12}, {"&h3e7", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        memory::reset();
        memory::setCursor(18, 1);
        memory::pushText(std::string(c.line) + "\r");
        EXPECT_EQ(askNumber("Color number"), c.value);
        // askNumber adds the question mark itself, with no blank after it, so the typed line
        // starts right behind it.
        std::string echoed = "Color number?" + std::string(c.line);
        EXPECT_EQ(memory::rowText(18).substr(0, echoed.size()), echoed);
        // The line end after the carriage return of Enter.
        EXPECT_EQ(memory::cursor().row, 19);
        EXPECT_EQ(memory::cursor().column, 1);
    }
}

// A quote has its special meaning only where it starts the item: "a b,c"d gives a b,c and drops
// the d, while a"b" c keeps both quotes and ends at the blank.
TEST(ModifierAskNumber, ItemsEndAtBlankCommaOrQuote) {
    struct Case {
        const char* line;
        const char* item;
    } cases[] = {
        {"  ab cd", "ab"}, {"ab,cd", "ab"}, {"\"a b,c\"d", "a b,c"}, {"\"open", "open"},
        {"", ""},          {"\"\"x", ""},   {"a\"b\" c", "a\"b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(firstItem(text(c.line))), c.item) << c.line;
}

// The digits alone do not make an answer: without Enter the run ends with exit code 0 instead of
// returning 999.
TEST(ModifierAskNumber, InputEndingBeforeEnterLeavesTheProgram) {
    memory::reset();
    memory::pushText("999");
    memory::pushInputEnded();
    memory::RunResult run =
        memory::runScripted([] { askNumber("Number to change (999 to quit)"); });
    EXPECT_EQ(run.stop, memory::runEnded);
    EXPECT_EQ(run.exitCode, 0);
}

struct EditCase {
    const char* name;
    std::string start;
    std::function<void()> keys;
    std::string result;
    int cursorColumn; // where the cursor was last placed
};

// The field starts in column 12, so four characters fill columns 12 to 15. Typing ABCDE moves the
// cursor on to 15 after C; D goes there and the cursor stays, so E replaces D and the result is
// ABCE.
TEST(ModifierEditField, OverwritesInPlaceAndKeepsTheLength) {
    const std::string anyBytes("\t\xb0 \x01", 4);
    const EditCase cases[] = {
        {"five characters into four", ".COM", [] { memory::pushText("ABCDE\r"); }, "ABCE", 15},
        {"Backspace only moves left", ".COM", [] { memory::pushText("AB\bX\r"); }, "AXOM", 14},
        {"Left and Backspace at the start are ignored", ".COM",
         [] {
             memory::pushExtended(scanLeft);
             memory::pushCharacter(8);
             memory::pushText("Z\r");
         },
         "ZCOM", 13},
        {"Right stops at the last position", ".COM",
         [] {
             for (int i = 0; i < 6; ++i)
                 memory::pushExtended(scanRight);
             memory::pushText("Z\r");
         },
         ".COZ", 15},
        {"Left then Right", ".COM",
         [] {
             memory::pushText("AB");
             memory::pushExtended(scanLeft);
             memory::pushExtended(scanLeft);
             memory::pushExtended(scanRight);
             memory::pushText("Q\r");
         },
         "AQOM", 14},
        {"Esc keeps every change", ".COM", [] { memory::pushText("AB\x1b"); }, "ABOM", 14},
        {"other keys are ignored", ".COM",
         [] {
             memory::pushNoKey();
             for (uint8_t scan : {scanUp, scanDel, scanHome, scanEnd, scanIns})
                 memory::pushExtended(scan);
             memory::pushNoKey();
             memory::pushText("Q\r");
         },
         "QCOM", 13},
        {"any character replaces", ".COM", [&] { memory::pushText(anyBytes + "\r"); }, anyBytes,
         15},
        {"Enter at once", "RE D", [] { memory::pushText("\r"); }, "RE D", 12},
        {"a one-character field", "x", [] { memory::pushText("ABCDE\r"); }, "E", 12},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        memory::reset();
        memory::setCursor(19, 12);
        c.keys();
        // These keys lie behind the Enter or Esc that ends the edit. All of them must still be
        // pending afterwards, which shows that editField reads nothing past the ending key.
        memory::pushText("left for later");
        Text field = text(c.start);
        editField(field, 0x4e);
        EXPECT_EQ(str(field), c.result);
        // The field as it was last drawn, in its own attribute.
        for (int16_t i = 1; i <= field.length(); ++i) {
            // Positions in the field count from 1, so position i is in column 11 + i.
            EXPECT_EQ(memory::cellCharacter(19, static_cast<int16_t>(11 + i)), field.at(i));
            EXPECT_EQ(memory::cellAttribute(19, static_cast<int16_t>(11 + i)), 0x4e);
        }
        // The first cell after the field keeps attribute 7, so drawing must not run past the
        // field's length.
        EXPECT_EQ(memory::cellAttribute(19, static_cast<int16_t>(12 + field.length())), 7);
        EXPECT_EQ(memory::cursor().row, 19);
        EXPECT_EQ(memory::cursor().column, c.cursorColumn);
        EXPECT_TRUE(memory::cursorVisible());
        EXPECT_EQ(memory::pendingKeys(), std::string("left for later").size());
    }
}

// With no position to overwrite, editField returns at once: both queued keys, A and Enter, stay
// pending and nothing is drawn.
TEST(ModifierEditField, AnEmptyTextReadsNoKey) {
    memory::reset();
    memory::setCursor(19, 12);
    memory::pushText("A\r");
    Text field;
    editField(field, 7);
    EXPECT_TRUE(field.empty());
    EXPECT_EQ(memory::pendingKeys(), 2u);
    EXPECT_EQ(memory::cellCharacter(19, 12), ' ');
}

TEST(ModifierEditField, InputEndingLeavesTheProgram) {
    memory::reset();
    memory::pushText("A");
    memory::pushInputEnded();
    Text field = text(".COM");
    EXPECT_EQ(memory::runScripted([&] { editField(field, 7); }).stop, memory::runEnded);
}

} // namespace

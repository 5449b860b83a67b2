/*
 * Plays screen and keyboard from memory, so that a program can run on scripted keys and its cells
 * be read afterwards. Screen calls and key reads work on the one State that state() returns, which
 * the DOS half shares. Keys are queued by the push functions and taken from the front by readKey,
 * pollKey and readLine. A test calls reset first, since it discards whatever was set or queued
 * before.
 */
#include "platform/cells/line_input.h"
#include "platform/memory/memory_state.h"

#include <utility>

namespace memory {

State& state() {
    static State s;
    return s;
}

namespace {

cells::CellScreen& screen() {
    return state().screen;
}

// Throws on an empty queue, since a program waiting for a key that never comes would otherwise
// hang.
KeyEvent nextKey() {
    State& s = state();
    if (s.keys.empty())
        throw KeysExhausted{};
    KeyEvent k = s.keys.front();
    s.keys.pop_front();
    return k;
}

} // namespace

void reset(int16_t rows) {
    State& s = state();
    // Swapped, not assigned from a temporary, which g++ 12 at -O2 takes for
    // a vector used uninitialised.
    State fresh;
    // The object stays in place, so references from state() remain valid; the old contents go with
    // `fresh` on return.
    std::swap(s, fresh);
    s.screen.reset(rows);
    s.screen.cursorRow = rows;
    s.screen.cursorColumn = 1;
}

void setCell(int16_t row, int16_t column, uint8_t character, uint8_t attribute) {
    // A position without a cell gives null and is skipped.
    if (cells::Cell* cell = screen().cell(row, column))
        *cell = cells::Cell{character, attribute};
}

void setRow(int16_t row, const std::string& text, uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i)
        setCell(row, static_cast<int16_t>(i + 1), static_cast<uint8_t>(text[i]), attribute);
}

void setCursor(int16_t row, int16_t column) {
    screen().cursorRow = row;
    screen().cursorColumn = column;
}

// 0 also stands for a position without a cell, so it can't be told from a cell holding 0.
uint8_t cellCharacter(int16_t row, int16_t column) {
    const cells::Cell* cell = screen().cell(row, column);
    return cell != nullptr ? cell->character : 0;
}

uint8_t cellAttribute(int16_t row, int16_t column) {
    const cells::Cell* cell = screen().cell(row, column);
    return cell != nullptr ? cell->attribute : 0;
}

std::string rowText(int16_t row) {
    std::string r;
    for (int16_t c = 1; c <= kScreenColumns; ++c)
        r.push_back(static_cast<char>(cellCharacter(row, c)));
    return r;
}

std::string rowTrimmed(int16_t row) {
    std::string r = rowText(row);
    // For "ab  " the last non-blank is at 1, so erasing starts at 2. A row of blanks gives npos,
    // which plus 1 wraps to 0 and empties the string.
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
}

CursorPosition cursor() {
    return readCursor();
}
bool cursorVisible() {
    return screen().cursorVisible;
}
int clearCount() {
    return state().clears;
}
std::string consoleOutput() {
    return state().console;
}

void pushKey(KeyEvent key) {
    state().keys.push_back(key);
}
void pushKeys(const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& key : keys)
        pushKey(key);
}
std::vector<KeyEvent> textKeys(const std::string& text) {
    std::vector<KeyEvent> keys;
    for (char c : text)
        keys.push_back(characterKey(static_cast<uint8_t>(c)));
    return keys;
}
void pushCharacter(uint8_t character) {
    pushKey(characterKey(character));
}
void pushExtended(uint8_t scanCode) {
    pushKey(extendedKey(scanCode));
}
void pushText(const std::string& text) {
    pushKeys(textKeys(text));
}
// Takes a place in the queue: one read returns keyNone, and the next gets the key behind it.
void pushNoKey() {
    pushKey({keyNone, 0});
}
void pushInputEnded() {
    pushKey({keyInputEnded, 0});
}
std::size_t pendingKeys() {
    return state().keys.size();
}

} // namespace memory

namespace cells {

CellScreen& startedScreen() {
    return memory::screen();
}

CellScreen& screenWithoutWaiting() {
    return memory::screen();
}

} // namespace cells

using memory::screen;

// Recorded for the tests as well.
void clearScreen() {
    ++memory::state().clears;
    screen().clear();
}

void printText(const Text& text) {
    memory::state().console.append(reinterpret_cast<const char*>(text.bytes),
                                   static_cast<std::size_t>(text.length()));
    screen().print(text);
}

KeyEvent readKey() {
    return memory::nextKey();
}

// Unlike readKey, the end of the script is no key yet, not the test's end.
KeyEvent pollKey() {
    if (memory::state().keys.empty())
        return KeyEvent{keyNone, 0};
    return memory::nextKey();
}

Text readLine() {
    Text line;
    // Each pass feeds one key to the editor until it reports the line done; if the script runs out
    // first, KeysExhausted leaves here and the partial line is lost.
    while (!cells::editLine(screen(), line, memory::nextKey())) {
    }
    return line;
}

#include "platform/memory/memory_state.h"

namespace memory {

State& state() {
    static State s;
    return s;
}

namespace {

cells::CellScreen& screen() {
    return state().screen;
}

KeyEvent nextKey() {
    State& s = state();
    if (s.keys.empty())
        throw KeysExhausted{};
    KeyEvent k = s.keys.front();
    s.keys.pop_front();
    return k;
}

void push(KeyEvent k) {
    state().keys.push_back(k);
}

} // namespace

void reset(int16_t rows) {
    State& s = state();
    s = State{};
    s.screen.reset(rows);
    s.screen.cursorRow = rows;
    s.screen.cursorColumn = 1;
}

void setCell(int16_t row, int16_t column, uint8_t character, uint8_t attribute) {
    if (cells::Cell* cell = screen().at(row, column))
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

uint8_t cellCharacter(int16_t row, int16_t column) {
    const cells::Cell* cell = screen().at(row, column);
    return cell != nullptr ? cell->character : 0;
}

uint8_t cellAttribute(int16_t row, int16_t column) {
    const cells::Cell* cell = screen().at(row, column);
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

void pushCharacter(uint8_t character) {
    push({keyCharacter, character});
}
void pushExtended(uint8_t scanCode) {
    push({keyExtended, scanCode});
}
void pushText(const std::string& text) {
    for (char c : text)
        pushCharacter(static_cast<uint8_t>(c));
}
void pushNoKey() {
    push({keyNone, 0});
}
void pushInputEnded() {
    push({keyInputEnded, 0});
}
std::size_t pendingKeys() {
    return state().keys.size();
}

} // namespace memory

using memory::screen;
using memory::state;

CursorPosition readCursor() {
    return CursorPosition{static_cast<int16_t>(screen().cursorRow),
                          static_cast<int16_t>(screen().cursorColumn)};
}

uint8_t readCell(int16_t row, int16_t column, int16_t which) {
    return which == 0 ? memory::cellCharacter(row, column) : memory::cellAttribute(row, column);
}

void placeCursor(int16_t row, int16_t column, int16_t show) {
    screen().cursorRow = row;
    screen().cursorColumn = column;
    screen().cursorVisible = show == 1;
}

void showCursor() {
    screen().cursorVisible = true;
}

void clearScreen() {
    screen().clear();
    ++state().clears;
}

void writeAt(const Text& text, int16_t row, int16_t column, int16_t attribute) {
    screen().writeAt(text, row, column, static_cast<uint8_t>(attribute));
}

void printText(const Text& text) {
    state().console.append(reinterpret_cast<const char*>(text.bytes),
                           static_cast<std::size_t>(text.length()));
    screen().print(text);
}

void printLine(const Text& text) {
    printText(text);
    printText(textOf("\r\n"));
}

void printNumber(int16_t n) {
    printText(cells::numberText(n));
}

KeyEvent readKey() {
    return memory::nextKey();
}

Text readLine() {
    Text line;
    while (!screen().editLine(line, memory::nextKey())) {
    }
    return line;
}

int16_t screenRows() {
    return static_cast<int16_t>(screen().rows);
}

void renderScreen() {}

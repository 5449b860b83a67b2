#include "platform/memory/memory_state.h"

namespace memory {

State& state() {
    static State s;
    return s;
}

namespace {

bool inside(int16_t row, int16_t column) {
    return row >= 1 && row <= state().rows && column >= 1 && column <= kScreenColumns;
}

Cell& cellAt(int16_t row, int16_t column) {
    return state().cells[static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))];
}

void scrollUp() {
    State& s = state();
    s.cells.erase(s.cells.begin(), s.cells.begin() + kScreenColumns);
    s.cells.resize(static_cast<std::size_t>(s.rows * kScreenColumns));
}

void lineFeed() {
    State& s = state();
    if (s.cursorAt.row >= s.rows) {
        scrollUp();
        s.cursorAt.row = s.rows;
    } else {
        ++s.cursorAt.row;
    }
}

// Console output as the PC draws it: CR and LF move the cursor, every other
// byte is a glyph in the cell's own attribute; past column 80 the cursor
// wraps to the next row.
void consoleByte(uint8_t c) {
    State& s = state();
    s.console.push_back(static_cast<char>(c));
    if (c == '\r') {
        s.cursorAt.column = 1;
        return;
    }
    if (c == '\n') {
        lineFeed();
        return;
    }
    if (inside(s.cursorAt.row, s.cursorAt.column))
        cellAt(s.cursorAt.row, s.cursorAt.column).character = c;
    if (++s.cursorAt.column > kScreenColumns) {
        s.cursorAt.column = 1;
        lineFeed();
    }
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
    s.rows = rows;
    s.cells.assign(static_cast<std::size_t>(rows * kScreenColumns), Cell{});
    s.cursorAt = {rows, 1};
}

void setCell(int16_t row, int16_t column, uint8_t character, uint8_t attribute) {
    if (inside(row, column))
        cellAt(row, column) = Cell{character, attribute};
}

void setRow(int16_t row, const std::string& text, uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i)
        setCell(row, static_cast<int16_t>(i + 1), static_cast<uint8_t>(text[i]), attribute);
}

void setCursor(int16_t row, int16_t column) {
    state().cursorAt = {row, column};
}

uint8_t cellCharacter(int16_t row, int16_t column) {
    return inside(row, column) ? cellAt(row, column).character : 0;
}

uint8_t cellAttribute(int16_t row, int16_t column) {
    return inside(row, column) ? cellAt(row, column).attribute : 0;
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
    return state().cursorAt;
}
bool cursorVisible() {
    return state().visible;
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

using memory::state;

CursorPosition readCursor() {
    return state().cursorAt;
}

uint8_t readCell(int16_t row, int16_t column, int16_t which) {
    return which == 0 ? memory::cellCharacter(row, column) : memory::cellAttribute(row, column);
}

void placeCursor(int16_t row, int16_t column, int16_t show) {
    state().cursorAt = {row, column};
    state().visible = show == 1;
}

void showCursor() {
    state().visible = true;
}

void clearScreen() {
    memory::State& s = state();
    s.cells.assign(s.cells.size(), memory::Cell{});
    s.cursorAt = {1, 1};
    ++s.clears;
}

void writeAt(const Text& text, int16_t row, int16_t column, int16_t attribute) {
    // No clipping, as in video memory: a text past column 80 runs on into the next row.
    int32_t offset = (row - 1) * kScreenColumns + (column - 1);
    for (int16_t i = 1; i <= text.length(); ++i, ++offset) {
        if (offset < 0 || offset >= static_cast<int32_t>(state().cells.size()))
            continue;
        state().cells[static_cast<std::size_t>(offset)] =
            memory::Cell{text.at(i), static_cast<uint8_t>(attribute)};
    }
}

void printText(const Text& text) {
    for (int16_t i = 1; i <= text.length(); ++i)
        memory::consoleByte(text.at(i));
}

void printLine(const Text& text) {
    printText(text);
    memory::consoleByte('\r');
    memory::consoleByte('\n');
}

void printNumber(int16_t n) {
    Text t;
    int32_t v = n;
    if (v < 0) {
        t.append('-');
        v = -v;
    }
    char digits[8];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (count > 0)
        t.append(static_cast<uint8_t>(digits[--count]));
    t.append(' ');
    printText(t);
}

KeyEvent readKey() {
    return memory::nextKey();
}

// DOS buffered input: echo, Backspace removes, Enter echoes a carriage return only.
Text readLine() {
    Text line;
    for (;;) {
        KeyEvent k = memory::nextKey();
        if (k.kind == keyInputEnded)
            return line;
        if (k.kind != keyCharacter)
            continue;
        if (k.code == '\r') {
            memory::consoleByte('\r');
            return line;
        }
        if (k.code == 8) {
            if (!line.empty() && state().cursorAt.column > 1) {
                line.erase(line.length());
                // Back, blank, back: the echo of the removed character goes.
                --state().cursorAt.column;
                memory::consoleByte(' ');
                --state().cursorAt.column;
            }
            continue;
        }
        if (line.length() < 254) {
            line.append(k.code);
            memory::consoleByte(k.code);
        }
    }
}

int16_t screenRows() {
    return state().rows;
}
void renderScreen() {}

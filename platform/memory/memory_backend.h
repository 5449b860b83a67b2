// The test backend: an 80 x N cell buffer, a scripted keyboard and a record
// of the console output and the commands run. A whole program runs inside a
// test through runScripted.
#pragma once

#include "platform/screen.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace memory {

// How a scripted run stopped.
enum RunStop {
    runReturned,  // the code run came back
    runEnded,     // the program ended (endProgram)
    runOutOfKeys, // it wanted a key after the script ran out
};
struct RunResult {
    RunStop stop;
    int exitCode; // with runEnded; -1 otherwise
};

// Runs `program` until it returns, ends or waits for a key the script does
// not hold. The backend leaves such a run by throwing through the logic,
// which is built with unwind tables for it.
RunResult runScripted(const std::function<void()>& program);

// A blank screen in kLightGrey with the cursor at (rows, 1); no keys, no
// output, an empty command tail, no own image, writes succeeding.
void reset(int16_t rows = 25);

// The start screen.
void setCell(int16_t row, int16_t column, uint8_t character, uint8_t attribute);
// Writes `text` from column 1 of `row` in `attribute`; the rest of the row is left as it is.
void setRow(int16_t row, const std::string& text, uint8_t attribute = kLightGrey);
void setCursor(int16_t row, int16_t column);

// Reading back.
uint8_t cellCharacter(int16_t row, int16_t column);
uint8_t cellAttribute(int16_t row, int16_t column);
// The 80 characters of a row.
std::string rowText(int16_t row);
// The same without its trailing blanks.
std::string rowTrimmed(int16_t row);
CursorPosition cursor();
bool cursorVisible();
// How many times clearScreen ran (a full redraw begins with one).
int clearCount();
// Everything that went through printText, printLine and printNumber.
std::string consoleOutput();

// The keyboard script, consumed in order by readKey and readLine.
inline KeyEvent characterKey(uint8_t character) {
    return {keyCharacter, character};
}
inline KeyEvent extendedKey(uint8_t scanCode) {
    return {keyExtended, scanCode};
}
std::vector<KeyEvent> textKeys(const std::string& text); // one character key per byte
void pushKey(KeyEvent key);
void pushKeys(const std::vector<KeyEvent>& keys);
void pushCharacter(uint8_t character);
void pushExtended(uint8_t scanCode);
void pushText(const std::string& text); // pushKeys(textKeys(text))
void pushNoKey();                       // one poll that finds nothing
void pushInputEnded();
std::size_t pendingKeys();

// What the process would give, chosen by the test; the file calls are the
// host's, on the real files.
void setCommandTail(const std::string& tail); // blanks before the first word are dropped
void setArgumentsLeftOut(int16_t count);
void setOwnImage(const std::vector<uint8_t>& image);    // empty means missing
void setCurrentDirectory(const std::string& directory); // "" shows the real one
void failCurrentDirectory(bool fail);                   // while set, currentDirectory gives ""
void failWrites(bool fail);                             // while set, writeBytes fails with EIO
// Commands given to runCommand, in order ("" for an interactive interpreter).
const std::vector<std::string>& commandsRun();
// Called by runCommand, e.g. to create files or change directory.
void onRunCommand(std::function<void(const std::string&)> action);
// The lines given to printError, each with "\n".
const std::string& errorOutput();
// The exit status runCommand gives from now on (0 at reset).
void setCommandStatus(uint8_t status);

} // namespace memory

#include "platform/posix/render.h"

#include "platform/host/cp437.h"
#include "platform/posix/colour_map.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace posix {

namespace {

// An attribute as the terminal is told it: each text attribute only where
// the terminal has it.
SgrStyle styleOf(int attribute, const RenderOptions& o) {
    SgrStyle s = styleOfAttribute(attribute, o.monochrome ? 0 : o.colours);
    s.bold = s.bold && o.bold;
    s.underline = s.underline && o.underline;
    s.blink = s.blink && o.blink;
    s.reverse = s.reverse && o.reverse;
    return s;
}

// The terminal's own parameters for a colour; none for the default.
std::string_view foregroundOf(const SgrStyle& s, const RenderOptions& o) {
    return s.foreground < 0 ? std::string_view()
                            : std::string_view(o.foreground[static_cast<size_t>(s.foreground)]);
}
std::string_view backgroundOf(const SgrStyle& s, const RenderOptions& o) {
    return s.background < 0 ? std::string_view()
                            : std::string_view(o.background[static_cast<size_t>(s.background)]);
}

// SGR parameters to be joined with ';': views of the options' texts and of
// literals, so that choosing between two of them builds no string.
struct SgrList {
    std::string_view items[7];
    int count = 0;
    size_t length = 0; // joined

    void add(std::string_view item) {
        length += item.size() + (count > 0 ? 1 : 0);
        items[count++] = item;
    }
    template <class Append> void join(Append&& append) const {
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                append(std::string_view(";"));
            append(items[i]);
        }
    }
};

void fullParameters(const SgrStyle& to, const RenderOptions& o, SgrList& p) {
    p.add("0");
    if (to.foreground >= 0)
        p.add(foregroundOf(to, o));
    if (to.background >= 0)
        p.add(backgroundOf(to, o));
    if (to.bold)
        p.add("1");
    if (to.underline)
        p.add("4");
    if (to.blink)
        p.add("5");
    if (to.reverse)
        p.add("7");
}

void changeParameters(const SgrStyle& from, const SgrStyle& to, const RenderOptions& o,
                      SgrList& p) {
    // Two colours may have the same parameters.
    if (from.foreground != to.foreground && foregroundOf(from, o) != foregroundOf(to, o))
        p.add(foregroundOf(to, o));
    if (from.background != to.background && backgroundOf(from, o) != backgroundOf(to, o))
        p.add(backgroundOf(to, o));
    if (from.bold != to.bold)
        p.add(to.bold ? "1" : "22");
    if (from.underline != to.underline)
        p.add(to.underline ? "4" : "24");
    if (from.blink != to.blink)
        p.add(to.blink ? "5" : "25");
    if (from.reverse != to.reverse)
        p.add(to.reverse ? "7" : "27");
}

// The shorter of the full state and the change from `from` (none: the
// state is unknown), the change when they tie, joined by `append`.
template <class Append>
void chosenParameters(const SgrStyle* from, const SgrStyle& to, const RenderOptions& options,
                      Append&& append) {
    SgrList full;
    fullParameters(to, options, full);
    if (from == nullptr) {
        full.join(append);
        return;
    }
    SgrList change;
    changeParameters(*from, to, options, change);
    (full.length < change.length ? full : change).join(append);
}

// A cell's two bytes as one number, compared at once.
uint16_t bitsOf(const Cell& cell) {
    uint16_t bits;
    std::memcpy(&bits, &cell, sizeof bits);
    return bits;
}

// A printable ASCII code is its own glyph in the PC set and in every
// terminal: most cells are one.
bool plainGlyph(uint8_t code) {
    return code >= 0x20 && code < 0x7F;
}

// The bytes of a render gathered before they go to the string: a frame
// is made of many short pieces.
class Output {
  public:
    explicit Output(std::string& out) : out_(out) {}
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void put(char c) {
        if (used_ == sizeof buffer_)
            flush();
        buffer_[used_++] = c;
    }
    void put(std::string_view text) {
        if (text.size() > sizeof buffer_ - used_) {
            flush();
            if (text.size() > sizeof buffer_) {
                out_.append(text.data(), text.size());
                return;
            }
        }
        std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
    }
    void putNumber(int n) {
        char digits[12];
        size_t at = sizeof digits;
        unsigned value = static_cast<unsigned>(n);
        do {
            digits[--at] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        put(std::string_view(digits + at, sizeof digits - at));
    }
    // A PC character as UTF-8, or as its ASCII stand-in.
    void putGlyph(uint8_t code, bool utf8) {
        if (plainGlyph(code)) {
            put(static_cast<char>(code)); // most cells
        } else if (!utf8) {
            put(host::cp437ToAscii(code));
        } else {
            std::string bytes;
            host::appendUtf8(bytes, host::cp437ToUnicode(code));
            put(bytes);
        }
    }
    // The characters of `count` cells.
    void putGlyphs(const Cell* cells, int count, bool utf8) {
        for (int i = 0; i < count;) {
            // The plain ones straight into the buffer, as many as fit.
            size_t room = sizeof buffer_ - used_;
            char* at = buffer_ + used_;
            const int plainEnd =
                count - i < static_cast<int>(room) ? count : i + static_cast<int>(room);
            while (i < plainEnd && plainGlyph(cells[i].character))
                *at++ = static_cast<char>(cells[i++].character);
            used_ = static_cast<size_t>(at - buffer_);
            if (i < count && used_ < sizeof buffer_)
                putGlyph(cells[i++].character, utf8);
            else if (i < count)
                flush();
        }
    }
    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }

  private:
    std::string& out_;
    char buffer_[1024];
    size_t used_ = 0;
};

class Renderer {
  public:
    Renderer(const Frame& frame, TerminalState& t, const RenderOptions& options, std::string& out)
        : frame_(frame), t_(t), options_(options), out_(out),
          drawRows_(std::min(frame.rows, t.rows)), drawColumns_(std::min(kColumns, t.columns)),
          firstRow_(
              std::max(1, std::min(frame.cursorRow - drawRows_ + 1, frame.rows - drawRows_ + 1))) {}

    void run() {
        const size_t size = static_cast<size_t>(drawRows_) * kColumns;
        if (t_.cells.size() != size) {
            t_.cells.resize(size); // the clear below fills them
            t_.repaintAll = true;
        }
        // What the terminal shows moves up by the screen's own scrolls and
        // by the window's moves.
        const int shift = frame_.scrolls + firstRow_ - t_.firstRow;
        t_.firstRow = firstRow_;
        if (t_.repaintAll || (frame_.cleared && t_.untrusted)) {
            clearTerminal();
        } else if (shift != 0 && !frame_.cleared) {
            if (drawRows_ == t_.rows)
                scrollTerminal(std::max(-drawRows_, std::min(shift, drawRows_)));
            else
                clearTerminal(); // the rows do not line up: start afresh
        }
        static_assert(sizeof(Cell) == 2, "cells compared as bytes");
        for (int row = 1; row <= drawRows_; ++row) {
            const Cell* want = &wanted(row, 1);
            Cell* have = &shown(row, 1);
            // Most rows of a frame are as the terminal shows them.
            if (std::memcmp(want, have, sizeof(Cell) * static_cast<size_t>(drawColumns_)) == 0)
                continue;
            for (int column = 1; column <= drawColumns_; ++column)
                if (want[column - 1] != have[column - 1])
                    column = sendRun(row, column, want, have);
        }
        placeCursor();
    }

  private:
    // By the terminal's rows: the frame's row firstRow_ is its row 1.
    const Cell& wanted(int row, int column) const {
        return frame_.cells[static_cast<size_t>((row + firstRow_ - 2) * kColumns + column - 1)];
    }
    Cell& shown(int row, int column) {
        return t_.cells[static_cast<size_t>((row - 1) * kColumns + column - 1)];
    }

    void setAttribute(int attribute) {
        if (attribute == t_.attribute)
            return; // most cells: nothing to tell the terminal
        const SgrStyle wanted = styleOf(attribute, options_);
        // The style the terminal draws in is kept from the last change.
        if (t_.attribute >= 0 && styled_ != t_.attribute)
            style_ = styleOf(t_.attribute, options_);
        // ESC [ goes out with the first parameter: a change may have none.
        bool first = true;
        chosenParameters(t_.attribute >= 0 ? &style_ : nullptr, wanted, options_,
                         [this, &first](std::string_view item) {
                             if (first)
                                 out_.put("\x1b[");
                             first = false;
                             out_.put(item);
                         });
        if (!first)
            out_.put('m');
        t_.attribute = attribute;
        style_ = wanted;
        styled_ = attribute;
    }

    void clearTerminal() {
        setAttribute(kLightGrey);
        out_.put("\x1b[2J");
        cells::fillCells(t_.cells, Cell{});
        t_.untrusted = false;
        t_.repaintAll = false;
    }

    // Line feeds on the bottom row (count > 0) or reverse line feeds on the
    // top row: the terminal's own contents move with the cells, as the PC's
    // screen scrolls.
    void scrollTerminal(int count) {
        setAttribute(kLightGrey);
        const auto rows = static_cast<std::ptrdiff_t>(count < 0 ? -count : count) * kColumns;
        if (count > 0) {
            moveTo(t_.rows, 1);
            for (int i = 0; i < count; ++i)
                out_.put('\n');
            std::move(t_.cells.begin() + rows, t_.cells.end(), t_.cells.begin());
            cells::fillCells(&*(t_.cells.end() - rows), static_cast<size_t>(rows), Cell{});
        } else {
            moveTo(1, 1);
            for (int i = 0; i < -count; ++i)
                out_.put("\x1bM");
            std::move_backward(t_.cells.begin(), t_.cells.end() - rows, t_.cells.end());
            cells::fillCells(t_.cells.data(), static_cast<size_t>(rows), Cell{});
        }
    }

    void appendGlyph(uint8_t code) { out_.putGlyph(code, options_.utf8); }

    size_t glyphLength(uint8_t code) const {
        if (plainGlyph(code) || !options_.utf8)
            return 1;
        const uint32_t cp = host::cp437ToUnicode(code);
        return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
    }

    // The changed cells of `row` from `column` on, up to the next one that
    // is as shown: each run of one attribute after its SGR. One unchanged
    // cell between two changed ones is sent again, as moveTo would choose,
    // when it is a plain glyph in the attribute the terminal draws in.
    // Returns the column of the last one sent.
    int sendRun(int row, int column, const Cell* want, Cell* have) {
        if (t_.cursorRow != row || t_.cursorColumn != column)
            moveTo(row, column);
        const auto changed = [want, have](int i) { return bitsOf(want[i]) != bitsOf(have[i]); };
        int c = column - 1; // the cells' index
        for (;;) {
            const uint8_t attribute = want[c].attribute;
            setAttribute(attribute);
            int stop = c + 1;
            while (stop < drawColumns_ && changed(stop) && want[stop].attribute == attribute)
                ++stop;
            out_.putGlyphs(want + c, stop - c, options_.utf8);
            std::memcpy(have + c, want + c, sizeof(Cell) * static_cast<size_t>(stop - c));
            c = stop;
            if (c >= drawColumns_)
                break;
            if (changed(c))
                continue; // in another attribute
            if (c + 1 >= drawColumns_ || !changed(c + 1) || !plainGlyph(want[c].character) ||
                want[c].attribute != t_.attribute)
                break;
            out_.put(static_cast<char>(want[c].character));
            ++c;
        }
        // The cursor moved on with each glyph; past the last column the
        // terminal waits to wrap, and where it is then depends on it.
        t_.cursorColumn = c + 1;
        if (t_.cursorColumn > t_.columns)
            t_.cursorRow = t_.cursorColumn = 0;
        return c;
    }

    // Of a row, a column or a gap: never negative.
    static size_t digits(int n) {
        size_t count = 1;
        for (; n >= 10; n /= 10)
            ++count;
        return count;
    }

    // The cheapest of: nothing, redrawing a few unchanged cells, CR, CR LF,
    // cursor forward, an absolute move.
    void moveTo(int row, int column) {
        const bool known = t_.cursorRow != 0;
        if (known && t_.cursorRow == row && t_.cursorColumn == column)
            return;
        const size_t absoluteCost =
            column == 1 ? 3 + digits(row) : 4 + digits(row) + digits(column);
        if (known && t_.cursorRow == row && t_.cursorColumn < column) {
            const int gap = column - t_.cursorColumn;
            const size_t forwardCost = gap == 1 ? 3 : 3 + digits(gap);
            if (redrawCost(row, t_.cursorColumn, column) <= std::min(forwardCost, absoluteCost)) {
                for (int c = t_.cursorColumn; c < column; ++c)
                    appendGlyph(wanted(row, c).character);
                t_.cursorColumn = column;
                return;
            }
            if (options_.cursorForward && forwardCost < absoluteCost) {
                out_.put("\x1b[");
                if (gap > 1)
                    out_.putNumber(gap);
                out_.put('C');
                t_.cursorColumn = column;
                return;
            }
        }
        if (known && column == 1 && t_.cursorRow == row) {
            out_.put('\r');
        } else if (known && column == 1 && row == t_.cursorRow + 1 && t_.cursorRow < t_.rows) {
            out_.put("\r\n");
        } else {
            out_.put("\x1b[");
            out_.putNumber(row);
            if (column != 1) {
                out_.put(';');
                out_.putNumber(column);
            }
            out_.put('H');
        }
        t_.cursorRow = row;
        t_.cursorColumn = column;
    }

    // Bytes to redraw the unchanged cells from `from` up to `to`; more than
    // any move when one of them is in another attribute.
    size_t redrawCost(int row, int from, int to) {
        size_t cost = 0;
        for (int c = from; c < to; ++c) {
            if (wanted(row, c).attribute != t_.attribute || wanted(row, c) != shown(row, c))
                return SIZE_MAX;
            cost += glyphLength(wanted(row, c).character);
        }
        return cost;
    }

    void placeCursor() {
        int row = std::max(1, std::min(frame_.cursorRow - firstRow_ + 1, drawRows_));
        int column = std::max(1, std::min(frame_.cursorColumn, drawColumns_));
        moveTo(row, column);
        int show = frame_.cursorVisible ? 1 : 0;
        if (t_.cursorShown != show && options_.cursorVisibility) {
            out_.put(show ? "\x1b[?25h" : "\x1b[?25l");
            t_.cursorShown = show;
        }
    }

    const Frame& frame_;
    TerminalState& t_;
    const RenderOptions& options_;
    Output out_;
    const int drawRows_;
    const int drawColumns_;
    const int firstRow_; // the window follows the cursor
    SgrStyle style_;     // of attribute styled_
    int styled_ = -1;
};

} // namespace

std::string sgrParameters(int from, int to, const RenderOptions& options) {
    std::string out;
    if (from == to)
        return out;
    const SgrStyle before = from >= 0 ? styleOf(from, options) : SgrStyle{};
    chosenParameters(from >= 0 ? &before : nullptr, styleOf(to, options), options,
                     [&out](std::string_view item) { out += item; });
    return out;
}

void forget(TerminalState& terminal, size_t knownCells) {
    terminal.attribute = -1;
    terminal.cursorShown = -1;
    terminal.untrusted = true;
    // A NUL in attribute 0 is nothing the program draws: every cell differs.
    if (knownCells < terminal.cells.size())
        cells::fillCells(terminal.cells.data() + knownCells, terminal.cells.size() - knownCells,
                         Cell{0, 0});
}

void renderFrame(const Frame& frame, TerminalState& terminal, const RenderOptions& options,
                 std::string& out) {
    Renderer(frame, terminal, options, out).run();
}

} // namespace posix

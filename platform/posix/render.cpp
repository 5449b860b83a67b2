#include "platform/posix/render.h"

#include "platform/host/cp437.h"
#include "platform/posix/colour_map.h"

#include <algorithm>
#include <cstring>

namespace posix {

namespace {

void appendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

void appendParameter(std::string& params, const std::string& code) {
    if (!params.empty())
        params += ';';
    params += code;
}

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
const std::string& foregroundOf(const SgrStyle& s, const RenderOptions& o) {
    static const std::string none;
    return s.foreground < 0 ? none : o.foreground[static_cast<size_t>(s.foreground)];
}
const std::string& backgroundOf(const SgrStyle& s, const RenderOptions& o) {
    static const std::string none;
    return s.background < 0 ? none : o.background[static_cast<size_t>(s.background)];
}

std::string fullParameters(const SgrStyle& to, const RenderOptions& o) {
    std::string p = "0";
    if (to.foreground >= 0)
        appendParameter(p, foregroundOf(to, o));
    if (to.background >= 0)
        appendParameter(p, backgroundOf(to, o));
    if (to.bold)
        appendParameter(p, "1");
    if (to.underline)
        appendParameter(p, "4");
    if (to.blink)
        appendParameter(p, "5");
    if (to.reverse)
        appendParameter(p, "7");
    return p;
}

std::string changeParameters(const SgrStyle& from, const SgrStyle& to, const RenderOptions& o) {
    std::string p;
    if (foregroundOf(from, o) != foregroundOf(to, o))
        appendParameter(p, foregroundOf(to, o));
    if (backgroundOf(from, o) != backgroundOf(to, o))
        appendParameter(p, backgroundOf(to, o));
    if (from.bold != to.bold)
        appendParameter(p, to.bold ? "1" : "22");
    if (from.underline != to.underline)
        appendParameter(p, to.underline ? "4" : "24");
    if (from.blink != to.blink)
        appendParameter(p, to.blink ? "5" : "25");
    if (from.reverse != to.reverse)
        appendParameter(p, to.reverse ? "7" : "27");
    return p;
}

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
            t_.cells.assign(size, Cell{});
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
            const Cell* have = &shown(row, 1);
            // Most rows of a frame are as the terminal shows them.
            if (std::memcmp(want, have, sizeof(Cell) * static_cast<size_t>(drawColumns_)) == 0)
                continue;
            for (int column = 1; column <= drawColumns_; ++column)
                if (want[column - 1] != have[column - 1])
                    sendCell(row, column);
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
        std::string p = sgrParameters(t_.attribute, attribute, options_);
        if (!p.empty()) {
            out_ += "\x1b[";
            out_ += p;
            out_ += 'm';
        }
        t_.attribute = attribute;
    }

    void clearTerminal() {
        setAttribute(kLightGrey);
        out_ += "\x1b[2J";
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
            out_.append(static_cast<size_t>(count), '\n');
            std::move(t_.cells.begin() + rows, t_.cells.end(), t_.cells.begin());
            cells::fillCells(&*(t_.cells.end() - rows), static_cast<size_t>(rows), Cell{});
        } else {
            moveTo(1, 1);
            for (int i = 0; i < -count; ++i)
                out_ += "\x1bM";
            std::move_backward(t_.cells.begin(), t_.cells.end() - rows, t_.cells.end());
            cells::fillCells(t_.cells.data(), static_cast<size_t>(rows), Cell{});
        }
    }

    void appendGlyph(uint8_t code) {
        if (options_.utf8) {
            const uint32_t cp = host::cp437ToUnicode(code);
            if (cp < 0x80)
                out_ += static_cast<char>(cp); // most cells
            else
                host::appendUtf8(out_, cp);
        } else {
            out_ += host::cp437ToAscii(code);
        }
    }

    size_t glyphLength(uint8_t code) const {
        uint32_t cp = host::cp437ToUnicode(code);
        if (!options_.utf8 || cp < 0x80)
            return 1;
        return cp < 0x800 ? 2 : 3;
    }

    // Past the last column the terminal waits to wrap: where the cursor is
    // then depends on the terminal.
    void advance() {
        if (++t_.cursorColumn > t_.columns)
            t_.cursorRow = t_.cursorColumn = 0;
    }

    void sendCell(int row, int column) {
        if (t_.cursorRow != row || t_.cursorColumn != column)
            moveTo(row, column); // not for the next cell of a run
        const Cell& cell = wanted(row, column);
        setAttribute(cell.attribute);
        appendGlyph(cell.character);
        shown(row, column) = cell;
        advance();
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
                out_ += "\x1b[";
                if (gap > 1)
                    appendNumber(out_, gap);
                out_ += 'C';
                t_.cursorColumn = column;
                return;
            }
        }
        if (known && column == 1 && t_.cursorRow == row) {
            out_ += '\r';
        } else if (known && column == 1 && row == t_.cursorRow + 1 && t_.cursorRow < t_.rows) {
            out_ += "\r\n";
        } else {
            out_ += "\x1b[";
            appendNumber(out_, row);
            if (column != 1) {
                out_ += ';';
                appendNumber(out_, column);
            }
            out_ += 'H';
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
            out_ += show ? "\x1b[?25h" : "\x1b[?25l";
            t_.cursorShown = show;
        }
    }

    const Frame& frame_;
    TerminalState& t_;
    const RenderOptions& options_;
    std::string& out_;
    const int drawRows_;
    const int drawColumns_;
    const int firstRow_; // the window follows the cursor
};

} // namespace

std::string sgrParameters(int from, int to, const RenderOptions& options) {
    if (from == to)
        return "";
    const SgrStyle wanted = styleOf(to, options);
    std::string full = fullParameters(wanted, options);
    if (from < 0)
        return full;
    std::string change = changeParameters(styleOf(from, options), wanted, options);
    return full.size() < change.size() ? full : change;
}

void renderFrame(const Frame& frame, TerminalState& terminal, const RenderOptions& options,
                 std::string& out) {
    Renderer(frame, terminal, options, out).run();
}

} // namespace posix

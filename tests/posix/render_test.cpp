/*
 * Checks the renderer by playing its bytes into a small terminal model and comparing the result
 * with the page that was rendered. Screen is the program's side: it gathers edits, scrolls and
 * clears, and render() hands them over as one Frame, which renderFrame turns into bytes by way of
 * a TerminalState, its record of what the terminal shows. Terminal parses those bytes back into
 * CP437 cells and attributes, and expectShows compares the two. A test that compares several
 * frames keeps one TerminalState and one Terminal and feeds the outputs in order, because a later
 * frame sends only differences. Other tests look at the bytes themselves or at sgrParameters
 * alone.
 */
#include "platform/host/cp437.h"
#include "platform/posix/render.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using posix::Cell;
using posix::Frame;
using posix::RenderOptions;
using posix::TerminalState;

namespace {

// A small terminal of the xterm kind: just what the renderer may send
// (CUP, CUF, ED 2, SGR, cursor show/hide, CR, LF, UTF-8 text) and the
// deferred wrap at the last column. Anything else is a failure, above all a
// control byte that came from a cell.
class Terminal {
  public:
    // The cells start as '?' in white on red, not as blanks, so that a cell the renderer forgot to
    // paint shows up in the comparison.
    Terminal(int rows, int columns)
        : rows_(rows), columns_(columns),
          cells_(static_cast<size_t>(rows * columns), Cell{'?', 0x4F}) {}

    // A failed ASSERT returns only from the function it stands in, so malformed bytes end this
    // feed while the calling test goes on to its own checks.
    void feed(const std::string& bytes) {
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
        size_t i = 0;
        while (i < bytes.size()) {
            uint8_t c = b[i];
            // Looked at before the CSI branch, which insists on '[' after the escape.
            if (c == 0x1B && i + 1 < bytes.size() && b[i + 1] == 'M') {
                reverseLineFeed();
                i += 2;
            } else if (c == 0x1B) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(b[i + 1], '[') << "only CSI sequences and reverse line feeds are sent";
                size_t end = i + 2;
                // A byte from 0x40 to 0x7E ends the sequence. For ESC [5;10H the scan stops at H,
                // and csi gets "5;10" and 'H'.
                while (end < bytes.size() && !(b[end] >= 0x40 && b[end] <= 0x7E))
                    ++end;
                ASSERT_LT(end, bytes.size()) << "unfinished sequence";
                csi(bytes.substr(i + 2, end - i - 2), static_cast<char>(b[end]));
                i = end + 1;
            } else if (c == '\r') {
                // Dropping the pending wrap matters after a full row: CR LF then goes down one
                // line, where a wrap still pending would add a second.
                column_ = 1;
                pendingWrap_ = false;
                ++i;
            } else if (c == '\n') {
                // Keeps the column and any pending wrap; only the row changes.
                lineFeed();
                ++i;
            } else if (c < 0x20 || c == 0x7F) {
                ADD_FAILURE() << "control byte " << int(c) << " reached the terminal";
                ++i;
            } else {
                int length = c < 0x80 ? 1 : host::utf8SequenceLength(c);
                ASSERT_GT(length, 0) << "not UTF-8";
                long cp = length == 1 ? c : host::decodeUtf8(b + i, length);
                ASSERT_GE(cp, 0);
                glyph(static_cast<uint32_t>(cp));
                i += static_cast<size_t>(length);
            }
        }
    }

    // The screen as the PC would hold it: CP437 codes and attributes.
    Cell at(int row, int column) const {
        // Rows and columns count from 1, as in CUP: on 80 columns, row 2 column 1 is index 80.
        return cells_[static_cast<size_t>((row - 1) * columns_ + column - 1)];
    }
    void put(int row, int column, Cell cell) {
        cells_[static_cast<size_t>((row - 1) * columns_ + column - 1)] = cell;
    }
    int row() const { return row_; }
    int column() const { return column_; }
    bool cursorShown() const { return shown_; }

  private:
    void csi(const std::string& params, char final) {
        std::vector<int> n;
        std::string digits;
        bool privateMode = !params.empty() && params[0] == '?';
        // The added ';' flushes the last number. "5;10" gives 5 and 10, and an empty string gives
        // a single 0, so n[0] exists in each branch below.
        for (char c : (privateMode ? params.substr(1) : params) + ";") {
            if (c == ';') {
                n.push_back(digits.empty() ? 0 : std::stoi(digits));
                digits.clear();
            } else {
                digits += c;
            }
        }
        // A missing or zero parameter takes the default, so ESC [25H means row 25, column 1.
        auto arg = [&](size_t k, int fallback) {
            return k < n.size() && n[k] != 0 ? n[k] : fallback;
        };
        // A move cancels the deferred wrap; otherwise the next glyph would land one line below the
        // place moved to.
        if (final == 'H' || final == 'C')
            pendingWrap_ = false;
        if (privateMode) {
            ASSERT_EQ(n[0], 25);
            ASSERT_TRUE(final == 'h' || final == 'l');
            shown_ = final == 'h';
        } else if (final == 'H') {
            row_ = arg(0, 1);
            column_ = arg(1, 1);
        } else if (final == 'C') {
            // Stops at the last column and neither wraps nor sets the pending wrap.
            column_ = std::min(columns_, column_ + arg(0, 1));
        } else if (final == 'J') {
            ASSERT_EQ(n[0], 2);
            // Blanks take the colours in force, so the renderer has to set them before it clears.
            // The cursor stays where it was.
            for (Cell& c : cells_)
                c = Cell{' ', attribute()};
        } else if (final == 'm') {
            // Applied from left to right: in "0;93;44" the reset comes first and the colours
            // survive it.
            for (int p : n)
                sgr(p);
        } else {
            ADD_FAILURE() << "unexpected sequence ending in " << final;
        }
    }

    void sgr(int p) {
        // ANSI counts red as 1 and blue as 4, the PC the other way round, so 1 and 4 as well as 3
        // and 6 change places. SGR 34 looks up entry 4 and gives PC blue, 1.
        static const int ansiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        if (p == 0) {
            fg_ = 7;
            bg_ = 0;
            blink_ = false;
            bold_ = false;
        } else if (p == 1 || p == 22) {
            bold_ = p == 1; // a terminal of 8 colours shows bold as bright
        } else if (p >= 30 && p <= 37) {
            fg_ = ansiToPc[p - 30];
        } else if (p >= 90 && p <= 97) {
            // Brightness from 90-97 lives in fg_, so a later 30-37 removes it. Brightness from
            // bold lives in bold_ and outlasts a colour change until 22 or 0.
            fg_ = ansiToPc[p - 90] | 8;
        } else if (p >= 40 && p <= 47) {
            bg_ = ansiToPc[p - 40];
        } else if (p == 5 || p == 25) {
            blink_ = p == 5;
        } else {
            ADD_FAILURE() << "unexpected SGR " << p;
        }
    }

    uint8_t attribute() const {
        // Foreground in bits 0-3, background in 4-6, blink in 7. After "93;44" fg_ is 14 and bg_
        // is 1, which makes 0x1E.
        return static_cast<uint8_t>(fg_ | (bold_ ? 8 : 0) | bg_ << 4 | (blink_ ? 0x80 : 0));
    }

    void lineFeed() {
        if (row_ < rows_) {
            ++row_;
            return;
        }
        // On the bottom row the cursor stays and the page moves up. The new row takes the current
        // colours, so a scroll sent in the wrong colour is noticed.
        cells_.erase(cells_.begin(), cells_.begin() + columns_);
        cells_.resize(static_cast<size_t>(rows_ * columns_), Cell{' ', attribute()});
    }

    void reverseLineFeed() {
        pendingWrap_ = false;
        if (row_ > 1) {
            --row_;
            return;
        }
        // The mirror of lineFeed: a row goes in on top, and the resize cuts the one pushed off the
        // bottom.
        cells_.insert(cells_.begin(), static_cast<size_t>(columns_), Cell{' ', attribute()});
        cells_.resize(static_cast<size_t>(rows_ * columns_));
    }

    void glyph(uint32_t cp) {
        // The wrap waits for the next glyph, so the bottom right cell can be painted without
        // scrolling the page.
        if (pendingWrap_) {
            column_ = 1;
            lineFeed();
            pendingWrap_ = false;
        }
        // Storing the code rather than the code point lets at() be compared directly with the
        // program's cell. A glyph without a CP437 code fails before anything is stored.
        int code = host::unicodeToCp437(cp);
        ASSERT_GE(code, 0) << "glyph U+" << std::hex << cp;
        put(row_, column_, Cell{static_cast<uint8_t>(code), attribute()});
        if (column_ == columns_)
            pendingWrap_ = true;
        else
            ++column_;
    }

    int rows_, columns_;
    std::vector<Cell> cells_;
    int row_ = 1, column_ = 1;
    // True after a glyph in the last column, while column_ still equals columns_.
    bool pendingWrap_ = false;
    bool shown_ = true;
    int fg_ = 7, bg_ = 0;
    bool blink_ = false;
    bool bold_ = false;
};

struct Screen {
    int rows;
    std::vector<Cell> cells;
    int cursorRow = 1, cursorColumn = 1;
    bool visible = true;
    // Scrolls and clears since the last render; render() hands them over and starts again from
    // none.
    int scrolls = 0;
    bool cleared = false;

    explicit Screen(int r) : rows(r), cells(static_cast<size_t>(r * 80)) {}
    Cell& at(int row, int column) {
        return cells[static_cast<size_t>((row - 1) * 80 + column - 1)];
    }
    void write(int row, int column, const std::string& text, uint8_t attribute) {
        // Nothing wraps or clips here: text running past column 80 would go on into the next row's
        // cells, so callers keep it within the row.
        for (size_t i = 0; i < text.size(); ++i)
            at(row, column + static_cast<int>(i)) = Cell{static_cast<uint8_t>(text[i]), attribute};
    }
    void clear() {
        cells.assign(cells.size(), Cell{});
        cleared = true;
    }
    void scroll() {
        // Drops the top 80 cells and refills the bottom with default ones. The cursor is not moved
        // along.
        cells.erase(cells.begin(), cells.begin() + 80);
        cells.resize(static_cast<size_t>(rows * 80));
        ++scrolls;
    }
    std::string render(TerminalState& t, RenderOptions options = {}) {
        Frame f;
        f.rows = rows;
        // The frame only points at the cells, which is enough because it lives no longer than this
        // call.
        f.cells = cells.data();
        f.cursorRow = cursorRow;
        f.cursorColumn = cursorColumn;
        f.cursorVisible = visible;
        f.scrolls = scrolls;
        f.cleared = cleared;
        std::string out;
        posix::renderFrame(f, t, options, out);
        // Left standing, these would make the next frame scroll or clear a second time.
        scrolls = 0;
        cleared = false;
        return out;
    }
};

TerminalState freshTerminal(int rows, int columns = 80) {
    TerminalState t;
    t.rows = rows;
    t.columns = columns;
    return t;
}

// A terminal lower than the screen shows the rows from `first` on.
void expectShows(const Terminal& term, Screen& screen, const std::string& when, int termRows = 0,
                 int first = 1) {
    // Zero stands for the full height of the screen.
    if (termRows == 0)
        termRows = screen.rows;
    // The first cell that differs ends the helper, which gives one message instead of up to 2000
    // and skips the cursor checks. Only columns 1 to 80 are compared, even on a wider terminal.
    for (int r = 1; r <= termRows; ++r)
        for (int c = 1; c <= 80; ++c) {
            // With first = 2, terminal row 24 is compared with screen row 25.
            Cell want = screen.at(r + first - 1, c);
            Cell got = term.at(r, c);
            if (want.character == 0)
                want.character = ' '; // NUL shows as a blank
            ASSERT_EQ(int(got.character), int(want.character)) << when << " at " << r << "," << c;
            ASSERT_EQ(int(got.attribute), int(want.attribute)) << when << " at " << r << "," << c;
        }
    EXPECT_EQ(term.row(), screen.cursorRow - first + 1) << when;
    EXPECT_EQ(term.column(), screen.cursorColumn) << when;
    EXPECT_EQ(term.cursorShown(), screen.visible) << when;
}

// The search resumes one character after each hit, so overlapping matches count too.
int count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// Every code in every attribute, control codes included, comes out as
// its glyph in its colours; drawing it again sends nothing.
TEST(Render, FullPageOfEveryCodeAndAttribute) {
    Screen screen(25);
    screen.clear();
    // The attribute changes every 7 cells; 256 of them take 1792 of the 2000 cells, so each one
    // appears, though not with every code.
    for (int i = 0; i < 25 * 80; ++i)
        screen.cells[static_cast<size_t>(i)] =
            Cell{static_cast<uint8_t>(i % 256), static_cast<uint8_t>((i / 7) % 256)};
    screen.cursorRow = 24;
    screen.cursorColumn = 6;
    TerminalState t = freshTerminal(25);
    Terminal term(25, 80);
    term.feed(screen.render(t));
    expectShows(term, screen, "first page");
    // An empty string shows that cursor position and visibility are remembered too, not just the
    // cells.
    EXPECT_EQ(screen.render(t), "");
}

// Eight colours: bright foregrounds as bold plus the normal colour, never
// SGR 90-97; the screen shows the same attributes.
TEST(Render, EightColoursShowBrightAsBold) {
    Screen screen(25);
    screen.clear();
    for (int i = 0; i < 25 * 80; ++i)
        screen.cells[static_cast<size_t>(i)] =
            Cell{static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>((i / 3) % 256)};
    RenderOptions eight;
    eight.colours = 8;
    TerminalState t = freshTerminal(25);
    Terminal term(25, 80);
    std::string out = screen.render(t, eight);
    term.feed(out);
    expectShows(term, screen, "eight colours");
    // Rows end at 25 and columns at 80, and the text is all capital letters, so a hit on 90-97 can
    // come only from a colour parameter.
    for (int code = 90; code <= 97; ++code)
        EXPECT_EQ(count(out, ";" + std::to_string(code)) + count(out, "[" + std::to_string(code)),
                  0)
            << code;
}

// The colour parameters terminfo gives are used as they are, and a
// terminal without bold loses brightness rather than getting SGR 1.
TEST(Render, ColoursInTheTerminalsOwnParameters) {
    RenderOptions o;
    // The entries go by ANSI number, not PC number. PC 13 is 13 in both, but PC 9, bright blue, is
    // entry 12, as the second expectation shows. The background has no entry set here and comes
    // out as plain 44.
    for (int n = 0; n < 16; ++n)
        o.foreground[static_cast<size_t>(n)] = "38;5;" + std::to_string(n);
    EXPECT_EQ(posix::sgrParameters(-1, 0x1D, o), "0;38;5;13;44");
    EXPECT_EQ(posix::sgrParameters(0x1D, 0x19, o), "38;5;12");
    RenderOptions plain;
    plain.colours = 8;
    plain.bold = false;
    EXPECT_EQ(posix::sgrParameters(-1, 0x0F, plain), "0;37;40");
    // Without bold, 7 and 0x0F look the same on this terminal, so there is nothing to send.
    EXPECT_EQ(posix::sgrParameters(0x07, 0x0F, plain), "");
}

// A terminal without cursor visibility or cursor-forward controls is sent
// neither, and still shows the page.
TEST(Render, WithoutCursorControlsTheyAreNotSent) {
    Screen screen(25);
    screen.clear();
    screen.write(2, 1, "ONE", 7);
    // The gap from column 4 to 39 is where a cursor-forward could otherwise have been used.
    screen.write(2, 40, "TWO", 0x1E);
    screen.cursorRow = 2;
    screen.cursorColumn = 60;
    RenderOptions bare;
    bare.cursorVisibility = false;
    bare.cursorForward = false;
    TerminalState t = freshTerminal(25);
    Terminal term(25, 80);
    std::string out = screen.render(t, bare);
    term.feed(out);
    EXPECT_EQ(out.find("?25"), std::string::npos);
    // The letters searched for are the six final bytes Terminal::csi accepts, so the first one
    // after ESC [ ends the sequence.
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1))
        EXPECT_NE(out[out.find_first_of("mHJChl", at + 2)], 'C');
    for (int c = 1; c <= 80; ++c) {
        Cell want = screen.at(2, c);
        EXPECT_EQ(int(term.at(2, c).character), want.character ? want.character : ' ') << c;
        EXPECT_EQ(int(term.at(2, c).attribute), want.attribute) << c;
    }
    EXPECT_EQ(term.row(), 2);
    EXPECT_EQ(term.column(), 60);
}

TEST(Render, OneCellChangeIsAHandfulOfBytes) {
    Screen screen(25);
    screen.clear();
    screen.write(1, 1, "AUTOEXEC.BAT CONFIG  .SYS", 0x1E);
    screen.cursorRow = 25;
    TerminalState t = freshTerminal(25);
    Terminal term(25, 80);
    term.feed(screen.render(t));

    screen.write(5, 10, "X", 7);
    std::string out = screen.render(t);
    // Move, colours, the cell, then the cursor back to row 25. Both colours are sent because the
    // terminal was last writing in 0x1E; column 1 is the default and is left out.
    EXPECT_EQ(out, "\x1b[5;10H\x1b[37;40mX\x1b[25H");
    term.feed(out);
    expectShows(term, screen, "after one cell");

    // The next character typed beside it needs no move and no colour.
    screen.write(5, 11, "Y", 7);
    screen.cursorRow = 5;
    screen.cursorColumn = 12;
    out = screen.render(t);
    // The frame before left the cursor on row 25, hence the one move. The colours are still those
    // of 7, and writing Y leaves the cursor on column 12, where the screen wants it.
    EXPECT_EQ(out, "\x1b[5;11HY");
}

TEST(Render, RepeatedAttributeIsSentOnce) {
    Screen screen(25);
    screen.clear();
    screen.write(3, 1, std::string(80, 'x'), 0x1A);
    screen.write(4, 1, std::string(40, 'y'), 0x1A);
    TerminalState t = freshTerminal(25);
    std::string out = screen.render(t);
    EXPECT_EQ(count(out, "m"), 2) << "the clear's colours, then the row's"; // no 'm' in the text
    // 0x1A is PC green 2 with the bright bit, hence 92, on PC blue 1, hence 44. Rows 3 and 4 share
    // it.
    EXPECT_EQ(count(out, "\x1b[92;44m"), 1);
}

// PC colour n as the terminal is told it: blue and red, cyan and brown
// trade places; bright foregrounds are 90-97.
TEST(Render, EachPcColourAsAnAnsiColour) {
    const char* const foregrounds[16] = {"30", "34", "32", "36", "31", "35", "33", "37",
                                         "90", "94", "92", "96", "91", "95", "93", "97"};
    const char* const backgrounds[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};
    // A previous attribute of -1 means unknown: the answer starts with a reset and names both
    // colours, even those the reset would give.
    for (int pc = 0; pc < 16; ++pc)
        EXPECT_EQ(posix::sgrParameters(-1, pc, RenderOptions{}),
                  std::string("0;") + foregrounds[pc] + ";40")
            << pc;
    // Shifted by 4, the values 0 to 7 leave the blink bit clear and the foreground black, hence
    // the fixed 30.
    for (int pc = 0; pc < 8; ++pc)
        EXPECT_EQ(posix::sgrParameters(-1, pc << 4, RenderOptions{}),
                  std::string("0;30;") + backgrounds[pc])
            << pc;
}

// Attribute changes send only what differs, each as the terminal can show
// it: 16 colours, 8 with bright as bold, or (NO_COLOR) the monochrome
// adapter's reading of an attribute.
TEST(Render, AttributeChangesSendOnlyWhatDiffers) {
    RenderOptions sixteen, eight, mono;
    eight.colours = 8;
    mono.monochrome = true;
    // Some rows traced: 0xCE is foreground 14 (93), background 4 (41) and the blink bit (5). With
    // 8 colours, 0x0A to 0x0C stays bold, so only 31 is sent, while 0x0E to 0x02 must also send
    // 22. In monochrome, a foreground of 1 or 9 is underlined, so 0x09 to 0x01 ends only the bold,
    // and 7 to 0x17 looks no different.
    const struct {
        const RenderOptions* options;
        int from, to;
        const char* params;
    } changes[] = {
        {&sixteen, 7, 7, ""},
        {&sixteen, 7, 0x0F, "97"},
        {&sixteen, 0x0F, 0x07, "37"},
        {&sixteen, 7, 0x17, "44"},
        {&sixteen, 7, 0x87, "5"},
        {&sixteen, 0x87, 7, "25"},
        {&sixteen, 7, 0x1E, "93;44"},
        {&sixteen, -1, 0xCE, "0;93;41;5"},
        {&sixteen, 0x1E, 0x1A, "92"},
        {&sixteen, 0x4F, 0x4F, ""},
        {&eight, -1, 0x0D, "0;35;40;1"},
        {&eight, 0x07, 0x0F, "1"},
        {&eight, 0x0F, 0x07, "22"},
        {&eight, 0x0E, 0x02, "32;22"},
        {&eight, 0x0A, 0x0C, "31"},
        {&eight, -1, 0x8F, "0;37;40;1;5"},
        {&mono, -1, 0x07, "0"},
        {&mono, -1, 0x0F, "0;1"},
        {&mono, -1, 0x01, "0;4"},
        {&mono, -1, 0x70, "0;7"},
        {&mono, -1, 0x87, "0;5"},
        {&mono, 7, 0x0F, "1"},
        {&mono, 0x09, 0x01, "22"},
        {&mono, 0x70, 0x07, "0"},
        {&mono, 7, 0x1E, "1"},
        {&mono, 7, 0x17, ""},
        {&mono, 0x79, 0x07, "0"},
    };
    for (const auto& c : changes)
        EXPECT_EQ(posix::sgrParameters(c.from, c.to, *c.options), c.params)
            << (c.options == &sixteen ? "16"
                : c.options == &eight ? "8"
                                      : "mono")
            << ": " << c.from << "->" << c.to;
}

TEST(Render, MonochromeSendsNoColours) {
    Screen screen(25);
    screen.clear();
    // All 256 attributes fill rows 1 to 3 and 16 cells of row 4.
    for (int i = 0; i < 256; ++i)
        screen.at(1 + i / 80, 1 + i % 80) = Cell{'A', static_cast<uint8_t>(i)};
    TerminalState t = freshTerminal(25);
    RenderOptions mono;
    mono.monochrome = true;
    std::string out = screen.render(t, mono);
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        size_t end = out.find_first_of("mHJChl", at + 2);
        if (out[end] != 'm')
            continue;
        // The added ';' lets the loop below take the last number like the others.
        std::string params = out.substr(at + 2, end - at - 2) + ";";
        for (size_t p = 0, q; (q = params.find(';', p)) != std::string::npos; p = q + 1) {
            int code = std::stoi(params.substr(p, q - p));
            // Reset, bold, underline, blink and reverse, with the codes that end the last four; no
            // colour code is among them.
            EXPECT_TRUE(code == 0 || code == 1 || code == 4 || code == 5 || code == 7 ||
                        code == 22 || code == 24 || code == 25 || code == 27)
                << "SGR " << code;
        }
    }
}

TEST(Render, AsciiStandInsWithoutUtf8) {
    Screen screen(25);
    screen.clear();
    for (int i = 0; i < 256; ++i)
        screen.at(1 + i / 80, 1 + i % 80) = Cell{static_cast<uint8_t>(i), 7};
    TerminalState t = freshTerminal(25);
    RenderOptions ascii;
    ascii.utf8 = false;
    std::string out = screen.render(t, ascii);
    std::string text;
    for (size_t i = 0; i < out.size(); ++i) {
        // Leaves i on the final byte of the sequence, and the loop's own step goes past it.
        if (out[i] == '\x1b')
            i = out.find_first_of("mHJChl", i + 2);
        else
            text += out[i];
    }
    // Read as unsigned, so a byte of 0x80 or more is seen as too large. A CR or LF in the output
    // would fail here too.
    for (unsigned char c : text)
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
    // Codes 128 to 136 sit in row 2, columns 49 to 57, so their letters come out next to each
    // other.
    EXPECT_NE(text.find("Cueaaaace"), std::string::npos); // 128 onwards, accents dropped
}

// After a child process the terminal shows what the program does not
// know: only what the program writes is sent, a clear reaches the terminal,
// and a scroll moves the unknown lines along.
TEST(Render, UnknownContentsAreLeftAlone) {
    Screen screen(25);
    TerminalState t = freshTerminal(25);
    // The renderer is given a blank page as its record but told not to trust it. The real terminal
    // differs: row 19 holds text the record knows nothing of.
    t.cells.assign(screen.cells.begin(), screen.cells.end());
    t.untrusted = true;
    t.cursorRow = 20;
    t.cursorColumn = 1;
    Terminal term(25, 80);
    for (int c = 1; c <= 80; ++c)
        term.put(19, c, Cell{'o', 7}); // the command's output
    // Puts the model's cursor where t says it is; the renderer may count on that position and send
    // no move.
    term.feed("\x1b[20H");

    screen.cursorRow = 20;
    screen.write(20, 1, "Press Enter to continue.", 7);
    screen.cursorColumn = 25;
    std::string out = screen.render(t);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    term.feed(out);
    EXPECT_EQ(term.at(19, 1).character, 'o');
    EXPECT_EQ(term.at(20, 1).character, 'P');

    // Six scrolls take the unknown row 19 to 13 and the prompt from 20 to 14.
    for (int i = 0; i < 6; ++i)
        screen.scroll();
    screen.cursorRow = 25;
    screen.cursorColumn = 1;
    term.feed(screen.render(t));
    EXPECT_EQ(term.at(13, 1).character, 'o') << "the output scrolled with the screen";
    EXPECT_EQ(term.at(14, 1).character, 'P');

    screen.clear();
    out = screen.render(t);
    // Only a clear by the program may wipe what it does not know.
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    term.feed(out);
    EXPECT_EQ(term.at(13, 1).character, ' ');
}

// Random writes, scrolls and cursor moves, rendered now and then: the
// terminal always ends up showing exactly the program's screen, also when
// it is wider than 80 columns.
TEST(Render, RandomEditsStayInStep) {
    for (int width : {80, 97}) {
        // A fixed seed for each width (1314 and 1331) makes a failing step repeatable.
        std::mt19937 random(1234 + width);
        Screen screen(24);
        TerminalState t = freshTerminal(24, width);
        // Record and terminal start out agreeing and trusted, so even the first frame may send
        // differences alone.
        t.cells.assign(screen.cells.begin(), screen.cells.end());
        Terminal term(24, width);
        for (int r = 1; r <= 24; ++r)
            for (int c = 1; c <= width; ++c)
                term.put(r, c, Cell{' ', 7});
        t.untrusted = false;
        for (int step = 0; step < 300; ++step) {
            int action = random() % 10;
            if (action < 6) {
                int row = 1 + random() % 24, column = 1 + random() % 80;
                // At most 12 characters and never past column 80: from column 75 on there is room
                // for 6.
                int length = 1 + random() % std::min(12, 81 - column);
                std::string text;
                for (int i = 0; i < length; ++i)
                    text += static_cast<char>(random() % 256);
                screen.write(row, column, text,
                             static_cast<uint8_t>(random() % 4 == 0 ? random() % 256 : 7));
            } else if (action == 6) {
                screen.scroll();
            } else if (action == 7) {
                screen.clear();
            } else {
                screen.cursorRow = 1 + random() % 24;
                screen.cursorColumn = 1 + random() % 80;
                screen.visible = random() % 3 != 0;
            }
            // Rendering about one step in three lets writes, scrolls and clears pile up in one
            // frame, where the order in which they are sent matters.
            if (random() % 3 == 0) {
                term.feed(screen.render(t));
                expectShows(term, screen,
                            "width " + std::to_string(width) + " step " + std::to_string(step));
            }
        }
    }
}

// A 25-row screen on a 24-row terminal: the window holds the cursor, on
// the bottom row only when the cursor is there, and what the terminal
// shows moves with the window and with the screen's scrolls.
TEST(Render, ALowerTerminalShowsTheWindowThatHoldsTheCursor) {
    std::mt19937 random(2524);
    Screen screen(25);
    TerminalState t = freshTerminal(24);
    // The model starts full of '?' and t has no contents assigned, so the first frame has to paint
    // the whole window.
    Terminal term(24, 80);
    for (int step = 0; step < 400; ++step) {
        int action = random() % 10;
        if (action < 5) {
            // Column 70 and 10 characters at most end at column 79, inside the row.
            int row = 1 + random() % 25, column = 1 + random() % 70;
            screen.write(row, column, std::string(1 + random() % 10, 'a' + random() % 26),
                         static_cast<uint8_t>(random() % 256));
        } else if (action == 5) {
            screen.scroll();
        } else if (action == 6) {
            screen.clear();
        } else {
            // Mostly on the last two rows, where the window turns.
            screen.cursorRow = random() % 2 ? 24 + random() % 2 : 1 + random() % 25;
            screen.cursorColumn = 1 + random() % 80;
        }
        if (random() % 2 == 0) {
            term.feed(screen.render(t));
            // With the cursor on row 25 the window is rows 2 to 25 and the cursor shows on
            // terminal row 24; anywhere else it is rows 1 to 24.
            expectShows(term, screen, "step " + std::to_string(step), 24,
                        screen.cursorRow == 25 ? 2 : 1);
        }
    }
}

} // namespace

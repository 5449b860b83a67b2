/*
 * Checks how a terminal type's name becomes drawing options, through the terminfo database. Each
 * case hands a fresh set of options and a refusal text to readTerminalCapabilities, then looks at
 * the return value and at what was filled in. Known types, refused types and an unknown type use
 * the database as the system finds it. The last test compiles entries of its own into a temporary
 * directory and points TERMINFO there before it reads them.
 */
#include "platform/posix/terminal_capabilities.h"
#include "tests/host/files_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using posix::RenderOptions;

namespace {

// Entries of the terminfo database every Debian system has (ncurses-base).
TEST(TerminalCapabilities, WhatTerminfoSaysOfCommonTerminals) {
    struct {
        const char* term;
        int colours;
        const char* magenta; // parameters of ANSI colour 13 (with 16), of 5 (with 8)
        const char* blueBackground;
        bool monochrome, blink, cursorVisibility;
    } cases[] = {
        {"xterm-256color", 16, "95", "44", false, true, true},
        {"tmux-256color", 16, "95", "44", false, true, true},
        {"rxvt-unicode", 16, "38;5;13", "48;5;4", false, true, true},
        {"xterm", 8, "35", "44", false, true, true},
        {"linux", 8, "35", "44", false, true, true},
        {"vt100", 0, "", "", true, true, false},
        {"xterm-mono", 0, "", "", true, false, false},
    };
    for (const auto& c : cases) {
        RenderOptions o;
        std::string refusal;
        // A failed ASSERT leaves the whole test, so the types after it in the table go unchecked.
        ASSERT_TRUE(posix::readTerminalCapabilities(c.term, o, refusal)) << c.term << refusal;
        EXPECT_EQ(o.colours, c.colours) << c.term;
        EXPECT_EQ(o.monochrome, c.monochrome) << c.term;
        if (c.colours > 0) {
            // The tables are in ANSI order and hold only the SGR parameters, without ESC [ and m.
            // xterm-256color has 16 colours, so entry 13 is compared with 95; xterm has 8, so
            // entry 5 is compared with 35. Blue is 4 here, though it is 1 in a PC attribute.
            EXPECT_EQ(o.foreground[c.colours == 16 ? 13 : 5], c.magenta) << c.term;
            EXPECT_EQ(o.background[4], c.blueBackground) << c.term;
        }
        EXPECT_EQ(o.blink, c.blink) << c.term;
        EXPECT_TRUE(o.bold) << c.term;
        EXPECT_TRUE(o.reverse) << c.term;
        EXPECT_EQ(o.cursorVisibility, c.cursorVisibility) << c.term;
        EXPECT_TRUE(o.cursorForward) << c.term;
    }
}

TEST(TerminalCapabilities, TerminalsVeskCannotDrawOnAreRefused) {
    struct {
        const char* term;
        const char* refusal;
    } cases[] = {
        {nullptr, "a terminal that can place the cursor; TERM is not set."},
        {"", "a terminal that can place the cursor; TERM is not set."},
        {"dumb", "a terminal that can place the cursor; TERM=dumb cannot."},
        {"vt52", "a terminal that places the cursor with ANSI sequences; TERM=vt52 does not."},
    };
    for (const auto& c : cases) {
        RenderOptions o;
        std::string refusal;
        EXPECT_FALSE(posix::readTerminalCapabilities(c.term, o, refusal)) << c.refusal;
        EXPECT_EQ(refusal, c.refusal);
    }
}

// A type terminfo does not know is taken for an ANSI terminal: the
// renderer's own sequences, unchanged.
TEST(TerminalCapabilities, AnUnknownTypeKeepsTheAnsiDefaults) {
    RenderOptions o;
    std::string refusal;
    ASSERT_TRUE(posix::readTerminalCapabilities("vesk-no-such-terminal", o, refusal));
    RenderOptions defaults;
    EXPECT_EQ(o.colours, 16);
    EXPECT_EQ(o.foreground, defaults.foreground);
    EXPECT_EQ(o.background, defaults.background);
    EXPECT_TRUE(o.cursorVisibility && o.cursorForward && o.bold && o.blink);
}

// Entries written for the test with tic: what terminfo gives that the
// renderer cannot use is left out, never sent half-right.
TEST(TerminalCapabilities, SequencesThatDoMoreThanAskedAreNotUsed) {
    files_test::TempTree tree;
    // tic takes a line that starts in the first column as a new entry and one that starts with a
    // tab as its continuation, so the tabs must stay.
    tree.file("odd.src",
              "vesk-bold-colours|colours that set bold too,\n"
              "\tcup=\\E[%i%p1%d;%p2%dH, colors#8, setaf=\\E[1;3%p1%dm, setab=\\E[4%p1%dm,\n"
              "\tbold=\\E[1m, cuf=\\E[%p1%dC,\n"
              "vesk-16-direct|16 colours, the bright ones only as direct colour,\n"
              "\tcup=\\E[%i%p1%d;%p2%dH, colors#16, setab=\\E[4%p1%dm,\n"
              "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38;2;255;%p1%d;0%;m,\n"
              "\tbold=\\E[1m$<2>, civis=\\E[?25l, cnorm=\\E[?12l\\E[?25h,\n");
    std::string compile = "tic -o " + test_support::shellQuoted(tree.at("db")) + " " +
                          test_support::shellQuoted(tree.at("odd.src"));
    ASSERT_EQ(std::system(compile.c_str()), 0);
    // Must be set before the first lookup: terminfo searches this directory ahead of the system's.
    files_test::ScopedEnv database("TERMINFO", tree.at("db").c_str());

    RenderOptions o;
    std::string refusal;
    ASSERT_TRUE(posix::readTerminalCapabilities("vesk-bold-colours", o, refusal));
    // For colour 2 this setaf gives ESC [1;32m, which turns bold on as well, so the eight colours
    // declared count as none.
    EXPECT_EQ(o.colours, 0);
    EXPECT_TRUE(o.monochrome);
    EXPECT_FALSE(o.cursorVisibility);
    EXPECT_FALSE(o.underline);

    RenderOptions d;
    ASSERT_TRUE(posix::readTerminalCapabilities("vesk-16-direct", d, refusal));
    // Colours 0 to 7 come out as 30 to 37, but colour 9 as 38;2;255;9;0, so 16 declared colours
    // come down to 8.
    EXPECT_EQ(d.colours, 8);
    EXPECT_EQ(d.foreground[1], "31");
    EXPECT_TRUE(d.bold) << "padding is no difference";
    // This cnorm also sends ESC [?12l before it shows the cursor, and is still accepted.
    EXPECT_TRUE(d.cursorVisibility);
    // Unlike the first entry, this one has no cuf.
    EXPECT_FALSE(d.cursorForward);
}

} // namespace

#include "platform/posix/terminal_capabilities.h"

#include <gtest/gtest.h>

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
        ASSERT_TRUE(posix::readTerminalCapabilities(c.term, o, refusal)) << c.term << refusal;
        EXPECT_EQ(o.colours, c.colours) << c.term;
        EXPECT_EQ(o.monochrome, c.monochrome) << c.term;
        if (c.colours > 0) {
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

} // namespace

/*
 * Checks that a drive and path take at most 40 characters when shown: leading folders give way
 * whole to "..." and, when the last folder alone is still too long, its end is cut.
 */
#include "common/directory_form.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::str;

std::string formOf(char drive, const std::string& path, bool namesFit) {
    Text shown;
    appendDirectoryForm(shown, static_cast<uint8_t>(drive), path.c_str(), namesFit);
    return str(shown);
}

// DOS names of at most 12 characters: the same with namesFit or without.
TEST(DirectoryForm, AtMostFortyCharacters) {
    const std::string folder = "ABCDEFGH.IJ\\"; // a folder and its backslash
    // Each folder with its backslash is 12 characters, so "C:\", three folders and "A" make
    // exactly 40 and stay whole. In the last case dropping WXYZ still leaves 7 + 24 + 10 = 41, so
    // a second folder goes.
    const struct {
        char drive;
        std::string path;
        std::string shown;
    } cases[] = {
        {'C', "", "C:\\"},
        {'D', "GAMES\\DOOM", "D:\\GAMES\\DOOM"},
        {'C', folder + folder + folder + "A", "C:\\" + folder + folder + folder + "A"}, // 40
        {'C', folder + folder + folder + "AB", "C:\\...\\" + folder + folder + "AB"},
        {'A', "WXYZ\\" + folder + folder + "ABCDEFGHI",
         "A:\\...\\" + folder + folder + "ABCDEFGHI"},
        {'A', "WXYZ\\" + folder + folder + "ABCDEFGHIJ", "A:\\...\\" + folder + "ABCDEFGHIJ"},
    };
    for (const auto& c : cases)
        for (bool namesFit : {true, false}) {
            std::string shown = formOf(c.drive, c.path, namesFit);
            EXPECT_EQ(shown, c.shown) << c.path << (namesFit ? " (names fit)" : "");
            EXPECT_LE(shown.size(), 40u);
        }
}

// The drive and the dots take 7 characters, which leaves room for 33 of the 40 letters.
TEST(DirectoryForm, ALastFolderTooLongOnItsOwnKeepsItsStart) {
    const std::string long40(40, 'L');
    EXPECT_EQ(formOf('C', "A\\" + long40, false), "C:\\...\\" + long40.substr(0, 33));
    EXPECT_EQ(formOf('C', long40, false), "C:\\...\\" + long40.substr(0, 33));
}

} // namespace

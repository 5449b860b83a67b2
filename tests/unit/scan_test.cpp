#include "lister/file_types.h"
#include "lister/scan.h"
#include "lister/sort.h"
#include "platform/memory/memory_backend.h"
#include "tests/support/test_support.h"
#include "tests/unit/colour_by_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using test_support::str;
using test_support::text;

std::vector<std::string> specsOf(const std::string& specText) {
    SpecList list;
    splitSpecs(text(specText), list);
    std::vector<std::string> specs;
    for (int16_t i = 0; i < list.count; ++i)
        specs.push_back(str(list.specs[i]));
    return specs;
}

TEST(SplitSpecs, CutsAtSingleSpaces) {
    using Specs = std::vector<std::string>;
    const std::pair<std::string, Specs> cases[] = {
        {"", {"*.*"}},
        {"*.TXT", {"*.TXT"}},
        {"*.TXT B:*.EXE", {"*.TXT", "B:*.EXE"}},
        {"A B ", {"A", "B"}},       // a trailing space gives no empty spec
        {"X  Y Z", {"X", " Y Z"}},  // from the second space on: one last spec
        {"A\tB", {"A\tB"}},         // a tab does not separate
        {" A B", {" A B"}},         // a leading space: all of it
        {"a\\x.txt", {"a\\x.txt"}}, // letter case as typed
    };
    for (const auto& [specText, specs] : cases)
        EXPECT_EQ(specsOf(specText), specs) << '"' << specText << '"';
}

TEST(SplitSpecs, SpecsBeyondTwentyAreCountedNotKept) {
    std::vector<std::string> first20;
    for (int i = 1; i <= 20; ++i)
        first20.push_back("S" + std::to_string(i));
    const struct {
        std::string after20;
        int16_t leftOut;
    } cases[] = {{"", 0}, {" ", 0}, {" S21 S22 S23 S24 S25", 5}, {" S21  S22 S23", 2}};
    for (const auto& c : cases) {
        std::string specText;
        for (const std::string& spec : first20)
            specText += (specText.empty() ? "" : " ") + spec;
        specText += c.after20;
        SpecList list;
        list.leftOut = 99;
        splitSpecs(text(specText), list);
        EXPECT_EQ(list.count, 20) << c.after20;
        EXPECT_EQ(str(list.specs[19]), "S20") << c.after20;
        EXPECT_EQ(list.leftOut, c.leftOut) << c.after20;
    }
    EXPECT_EQ(specsOf("S1 S2 S3 S4 S5 S6 S7 S8 S9 S10 S11 S12 S13 S14 S15 S16 S17 S18 S19 S20 S21"),
              first20);
}

TEST(FormatDisplayText, NamePartInEightCharactersAndTheDotInTheNinth) {
    const std::pair<const char*, const char*> cases[] = {
        {"COMMAND.COM", "COMMAND .COM"},
        {"AUTOEXEC.BAT", "AUTOEXEC.BAT"},
        {"A.B", "A       .B  "},
        {"README", "README      "},
        {"LONGFILENAME.TEXT", "LONGFILE.TEX"},
        {"VERYLONGFILENAME", "VERYLONGFILE"},
        {"A.B.C", "A       .B.C"},
        {".PROFILE", ".PROFILE    "}, // dot first: no split
        {"A.", "A       .   "},
    };
    for (const auto& [name, display] : cases) {
        DisplayText d = formatDisplayText(text(name));
        EXPECT_EQ(str(d), display) << name;
    }
}

class ScanEntries : public test_support::InTemporaryDirectory {
  protected:
    void SetUp() override {
        InTemporaryDirectory::SetUp();
        memory::reset();
        setDefaultRules(fileTypes_);
        prompt_.screenAttribute = 0x1E;
    }

    // Entries in the order found, each as "TEXT/colour".
    std::vector<std::string> scan(const std::vector<std::string>& specs) {
        SpecList list;
        for (const std::string& s : specs)
            list.specs[list.count++] = text(s);
        scanEntries(list, fileTypes_, marks_, prompt_, table_);
        std::vector<std::string> found;
        for (int16_t k = 0; k < table_.entryCount; ++k)
            found.push_back(str(table_.entries[k].displayText) + "/" +
                            std::to_string(table_.entries[k].colour));
        return found;
    }
    std::vector<std::string> scanSorted(const std::vector<std::string>& specs) {
        std::vector<std::string> found = scan(specs);
        std::sort(found.begin(), found.end());
        return found;
    }

    FileTypeTable fileTypes_;
    Text marks_ = textOf(".;:-=_+");
    CapturedPrompt prompt_;
    EntryTable table_;
};

TEST_F(ScanEntries, OnlyOrdinaryVisibleFiles) {
    makeFile("A.TXT");
    makeFile("B.COM");
    makeFile(".HIDDEN");
    makeFile("SUB/INNER.DOC");
    std::filesystem::create_directory_symlink(root() / "SUB", root() / "LINKDIR");
    std::filesystem::create_symlink(root() / "B.COM", root() / "LINK.EXE");
    EXPECT_EQ(scanSorted({"*.*"}),
              (std::vector<std::string>{"A       .TXT/10", "B       .COM/13", "LINK    .EXE/13"}));
}

TEST_F(ScanEntries, WildcardsOfTheNamePattern) {
    for (const char* name : {"A.TXT", "AB.TXT", "README", "NOTES.DOC"})
        makeFile(name);
    using Found = std::vector<std::string>;
    const std::pair<std::string, Found> cases[] = {
        {"*.TXT", {"A       .TXT/10", "AB      .TXT/10"}},
        {"*.txt", {"A       .TXT/10", "AB      .TXT/10"}}, // either case
        {"?.TXT", {"A       .TXT/10"}},
        {"*.", {"README      /10"}}, // names without a dot
        {"NOTES.DOC", {"NOTES   .DOC/10"}},
        {"*", {"A       .TXT/10", "AB      .TXT/10", "NOTES   .DOC/10", "README      /10"}},
    };
    for (const auto& [spec, found] : cases)
        EXPECT_EQ(scanSorted({spec}), found) << spec;
}

// Specs 2 to 7 that name a drive or a directory mark their entries in
// character 9; the colour is chosen before the mark goes in.
TEST_F(ScanEntries, MarksFollowTheSpecNumber) {
    makeFile("SUB/EDIT.EXE");
    std::vector<std::string> specs(9, "SUB\\EDIT.EXE");
    EXPECT_EQ(scan(specs),
              (std::vector<std::string>{"EDIT    .EXE/13", "EDIT    ;EXE/13", "EDIT    :EXE/13",
                                        "EDIT    -EXE/13", "EDIT    =EXE/13", "EDIT    _EXE/13",
                                        "EDIT    +EXE/13", "EDIT    .EXE/13", "EDIT    .EXE/13"}));
}

TEST_F(ScanEntries, WhatCountsAsADriveOrDirectory) {
    makeFile("README");
    makeFile("SUB/README");
    std::string absolute = "C:" + root().string() + "\\SUB\\*.*";
    std::replace(absolute.begin(), absolute.end(), '/', '\\');
    const std::pair<std::string, std::string> cases[] = {
        {"SUB\\*.*", "README  ;   /10"}, // a mark without an extension: then blanks
        {"C:*.*", "README  ;   /10"},
        {"c:*.*", "README  ;   /10"},
        {absolute, "README  ;   /10"},
        {"SUB/*.*", "README      /10"}, // a forward slash marks nothing
        {"*.*", "README      /10"},
    };
    for (const auto& [spec, second] : cases)
        EXPECT_EQ(scan({"README", spec}), (std::vector<std::string>{"README      /10", second}))
            << spec;
}

TEST_F(ScanEntries, EverySpecInTurnAndAFileOfTwoSpecsTwice) {
    makeFile("A.TXT");
    makeFile("B.BAT");
    makeFile("C.ZIP");
    std::vector<std::string> found = scan({"*.TXT", "NOWHERE\\*.*", "D:*.*", "*.*"});
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0], "A       .TXT/10"); // all of spec 1 first
    std::sort(found.begin() + 1, found.end());
    EXPECT_EQ(found[1], "A       .TXT/10");
    EXPECT_EQ(found[2], "B       .BAT/13");
    EXPECT_EQ(found[3], "C       .ZIP/14");
}

TEST_F(ScanEntries, NothingFoundGivesNoFilesInTheScreenAttribute) {
    makeFile("A.TXT");
    for (const std::vector<std::string>& specs :
         {std::vector<std::string>{"*.EXE"}, {"NOWHERE\\*.*", "E:*.*", "SUB\\"}}) {
        EXPECT_EQ(scan(specs), std::vector<std::string>{"No Files./30"});
        EXPECT_EQ(table_.entries[0].displayText.length(), 9);
    }
}

// A directory of more files than the table holds: the listing is the
// beginning in name order, marks and colours as for any other scan.
TEST_F(ScanEntries, KeepsTheFirstTwelveHundredInNameOrder) {
    std::mt19937 random(7);
    const char* extensions[] = {"TXT", "COM", "ZIP", "DAT", ""};
    std::vector<std::string> expected;
    auto addFiles = [&](const std::string& directory, int count, char mark) {
        for (int i = 0; i < count; ++i) {
            char name[16];
            const char* extension = extensions[random() % 5];
            std::snprintf(name, sizeof name, "F%05u%s%s", static_cast<unsigned>(random() % 100000),
                          *extension ? "." : "", extension);
            if (std::filesystem::exists(root() / directory / name)) {
                --i;
                continue;
            }
            makeFile(directory + name);
            DisplayText d = formatDisplayText(text(name));
            int16_t colour = colourByRules(fileTypes_, d);
            if (mark != 0)
                d.set(9, static_cast<uint8_t>(mark));
            expected.push_back(str(d) + "/" + std::to_string(colour));
        }
    };
    addFiles("", 1000, 0);
    addFiles("SUB/", 600, ';');
    std::sort(expected.begin(), expected.end());
    expected.resize(1200);

    scan({"*.*", "SUB\\*.*"});
    ASSERT_EQ(table_.entryCount, 1200);
    sortEntries(table_);
    std::vector<std::string> listed;
    for (int16_t k = 0; k < table_.entryCount; ++k)
        listed.push_back(str(table_.entries[k].displayText) + "/" +
                         std::to_string(table_.entries[k].colour));
    EXPECT_EQ(listed, expected);
}

TEST_F(ScanEntries, OneFileTooManyDropsTheLastInNameOrder) {
    std::vector<int> numbers(1201);
    for (int i = 0; i < 1201; ++i)
        numbers[static_cast<size_t>(i)] = i;
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(3));
    for (int n : numbers)
        makeFile("N" + std::to_string(10000 + n));
    std::vector<std::string> found = scanSorted({"*.*"});
    ASSERT_EQ(found.size(), 1200u);
    EXPECT_EQ(found.front(), "N10000      /7");
    EXPECT_EQ(found.back(), "N11199      /7");
}

} // namespace

#include "lister/sort.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using test_support::str;

void fill(EntryTable& table, const std::vector<std::string>& texts) {
    table.entryCount = static_cast<int16_t>(texts.size());
    for (size_t k = 0; k < texts.size(); ++k) {
        table.entries[k].displayText.clear();
        for (char c : texts[k])
            table.entries[k].displayText.append(static_cast<uint8_t>(c));
        table.entries[k].colour = static_cast<int16_t>(k + 1); // tells the entries apart
    }
}

std::vector<std::string> textsOf(const EntryTable& table) {
    std::vector<std::string> texts;
    for (int16_t k = 0; k < table.entryCount; ++k)
        texts.push_back(str(table.entries[k].displayText));
    return texts;
}

TEST(SortEntries, ByteOrderOfTheTwelveCharacters) {
    using Texts = std::vector<std::string>;
    const std::pair<Texts, Texts> cases[] = {
        {{"README  .TXT", "README      "}, {"README      ", "README  .TXT"}},
        {{"ABC     .TXT", "AB      .TXT"}, {"AB      .TXT", "ABC     .TXT"}},
        {{"B       .COM", "9       .COM", "A       .COM"},
         {"9       .COM", "A       .COM", "B       .COM"}},
        // The marks of specs 7 and 4 come before the unmarked name, the
        // others after it.
        {{"EDIT    _EXE", "EDIT    ;EXE", "EDIT    .EXE", "EDIT    =EXE", "EDIT    +EXE",
          "EDIT    :EXE", "EDIT    -EXE", "EDIT     EXE"},
         {"EDIT     EXE", "EDIT    +EXE", "EDIT    -EXE", "EDIT    .EXE", "EDIT    :EXE",
          "EDIT    ;EXE", "EDIT    =EXE", "EDIT    _EXE"}},
        {{"\xE1       .TXT", "Z       .TXT"}, {"Z       .TXT", "\xE1       .TXT"}}, // unsigned
    };
    for (const auto& [input, sorted] : cases) {
        EntryTable table;
        fill(table, input);
        sortEntries(table);
        EXPECT_EQ(textsOf(table), sorted) << input[0];
    }
}

TEST(SortEntries, ColoursTravelWithTheirTexts) {
    EntryTable table;
    fill(table, {"ZZ          ", "AA          "}); // the final exchange of a pair
    sortEntries(table);
    EXPECT_EQ(str(table.entries[0].displayText), "AA          ");
    EXPECT_EQ(table.entries[0].colour, 2);
    EXPECT_EQ(table.entries[1].colour, 1);

    std::vector<std::string> texts;
    std::mt19937 random(11);
    for (int k = 0; k < 500; ++k) { // with repeats
        char text[13];
        std::snprintf(text, sizeof text, "F%03u    .TXT", static_cast<unsigned>(random() % 300));
        texts.push_back(text);
    }
    fill(table, texts);
    sortEntries(table);
    std::vector<std::string> expected = texts;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(textsOf(table), expected);
    for (int16_t k = 0; k < table.entryCount; ++k)
        EXPECT_EQ(texts[static_cast<size_t>(table.entries[k].colour - 1)],
                  str(table.entries[k].displayText));
}

// Tables of the shapes that drive a quicksort deepest. The ranges it has
// still to sort are kept in a fixed stack: a sort that let it grow past its
// slots would overwrite memory, which the sanitizer build stops at.
TEST(SortEntries, TwelveHundredEntriesOfEveryShape) {
    std::vector<std::string> ascending;
    for (int k = 0; k < 1200; ++k) {
        char text[13];
        std::snprintf(text, sizeof text, "F%04d   .TXT", k);
        ascending.push_back(text);
    }
    std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
    std::vector<std::string> equal(1200, "SAME    .TXT");
    std::vector<std::string> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    // Rising then falling: the first and last entries are the two smallest,
    // the middle one the largest.
    std::vector<std::string> organPipe;
    for (size_t k = 0; k < 1200; k += 2)
        organPipe.push_back(ascending[k]);
    for (size_t k = 1199; k < 1200; k -= 2)
        organPipe.push_back(ascending[k]);

    // Musser's sequence against a median of three: each cut splits off a
    // few entries only, and a sort that went on with the larger part first
    // would need 21 ranges at once.
    std::vector<std::string> medianKiller(1200);
    for (size_t i = 1; i <= 600; ++i) {
        if (i % 2 == 1) {
            medianKiller[i - 1] = ascending[i - 1];
            medianKiller[i] = ascending[600 + i - 1];
        }
        medianKiller[600 + i - 1] = ascending[2 * i - 1];
    }

    const struct {
        const char* name;
        const std::vector<std::string>* texts;
    } cases[] = {
        {"in order", &ascending},   {"reverse order", &descending},
        {"all equal", &equal},      {"shuffled", &shuffled},
        {"organ pipe", &organPipe}, {"median-of-three killer", &medianKiller},
    };
    for (const auto& [name, texts] : cases) {
        EntryTable table;
        fill(table, *texts);
        sortEntries(table);
        EXPECT_EQ(table.entryCount, 1200) << name;
        EXPECT_EQ(textsOf(table), name == std::string("all equal") ? equal : ascending) << name;
    }
}

// Random tables of every size, few letters so that many texts repeat, now
// and then a text shorter than the scan's or a table already in order: the
// texts come out in order and every entry keeps its colour.
TEST(SortEntries, RandomTablesComeOutInOrderWithTheirColours) {
    std::mt19937 random(17);
    for (int run = 0; run < 300; ++run) {
        EntryTable table;
        table.entryCount = static_cast<int16_t>(run % 10 == 0 ? 1200 : random() % 200 + 2);
        const int letters = 1 + run % 5;
        std::vector<std::pair<std::string, int16_t>> entries;
        for (int16_t k = 0; k < table.entryCount; ++k) {
            ListingEntry& entry = table.entries[k];
            entry.displayText.clear();
            const int16_t count = run % 4 == 3 && k % 7 == 0 ? 9 : 12;
            for (int16_t i = 0; i < count; ++i)
                entry.displayText.append(
                    static_cast<uint8_t>(i == 8 ? '.' : 'A' + random() % letters));
            entry.colour = k;
            entries.emplace_back(str(entry.displayText), k);
        }
        if (run % 4 == 2) // in order, or in reverse, as directories are often read
            std::sort(table.entries, table.entries + table.entryCount,
                      [run](const ListingEntry& a, const ListingEntry& b) {
                          int c = compareDisplayTexts(a.displayText, b.displayText);
                          return run % 8 < 4 ? c < 0 : c > 0;
                      });
        sortEntries(table);
        std::vector<std::pair<std::string, int16_t>> sorted;
        for (int16_t k = 0; k < table.entryCount; ++k) {
            const ListingEntry& entry = table.entries[k];
            if (k > 0) {
                ASSERT_LE(compareDisplayTexts(table.entries[k - 1].displayText, entry.displayText),
                          0)
                    << "run " << run << " entry " << k;
            }
            sorted.emplace_back(str(entry.displayText), entry.colour);
        }
        std::sort(entries.begin(), entries.end());
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, entries) << "run " << run;
    }
}

} // namespace

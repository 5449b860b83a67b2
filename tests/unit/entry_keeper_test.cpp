#include "lister/entry_keeper.h"
#include "lister/scan.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using test_support::str;
using test_support::text;

// Each name offered as the scan offers it: formatted, and only while there
// is room or when it comes before the largest kept. Gives what was kept, in
// name order, each text with the number of the name it came from.
std::vector<std::string> keptOf(const std::vector<std::string>& names) {
    static EntryTable table;
    EntryKeeper keeper = startKeeping(table);
    for (size_t i = 0; i < names.size(); ++i) {
        ListingEntry entry;
        entry.displayText = formatDisplayText(text(names[i]));
        entry.colour = static_cast<int16_t>(i);
        const DisplayText* largest = largestKept(keeper);
        if (largest == nullptr || str(entry.displayText) < str(*largest))
            offer(keeper, entry);
    }
    std::vector<std::string> kept;
    for (int16_t k = 0; k < table.entryCount; ++k) {
        const ListingEntry& entry = table.entries[k];
        kept.push_back(str(entry.displayText) + "/" +
                       str(formatDisplayText(text(names[static_cast<size_t>(entry.colour)]))));
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

// The first 1200 texts in name order, as keptOf writes them.
std::vector<std::string> firstInNameOrder(const std::vector<std::string>& names) {
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        std::string shown = str(formatDisplayText(text(name)));
        expected.push_back(shown + "/" + shown);
    }
    std::sort(expected.begin(), expected.end());
    expected.resize(std::min<size_t>(expected.size(), kMaxEntries));
    return expected;
}

std::vector<std::string> reversed(std::vector<std::string> names) {
    std::reverse(names.begin(), names.end());
    return names;
}

// Which entries are kept does not depend on the order they come in: in
// reverse name order the full table stays in order twice over; then one
// name comes between those kept so far; then the order breaks every 40
// names; then name order itself. Names whose texts are the same in runs of
// a hundred, as a camera's img_0000001.jpg and img_0000002.jpg are, the
// same in reverse, in name order and with one name out of place.
TEST(EntryKeeper, TheSameTwelveHundredInAnyOrder) {
    const char* extensions[] = {"TXT", "COM", "ZIP", ""};
    std::vector<std::string> names, camera;
    for (int i = 0; i < 2700; ++i) {
        const char* extension = extensions[i % 4];
        names.push_back("N" + std::to_string(10000 + i) + (*extension ? "." : "") + extension);
    }
    for (int i = 0; i < 2500; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%06d.JPG", i);
        camera.push_back(name);
    }
    std::vector<std::string> between = reversed(names);
    std::rotate(between.begin() + 1300, between.begin() + 1301, between.begin() + 1800);
    std::vector<std::string> broken = reversed(names);
    for (size_t i = 39; i < broken.size() / 2; i += 40)
        std::swap(broken[i], broken[broken.size() - 1 - i]);
    std::vector<std::string> outOfPlace = reversed(camera);
    std::swap(outOfPlace[1500], outOfPlace[2400]);
    const std::pair<const char*, std::vector<std::string>> orders[] = {
        {"reverse name order", reversed(names)},
        {"one name between", between},
        {"broken", broken},
        {"name order", names},
        {"same texts in reverse name order", reversed(camera)},
        {"same texts in name order", camera},
        {"same texts, one out of place", outOfPlace}};
    for (const auto& [what, order] : orders) {
        SCOPED_TRACE(what);
        EXPECT_EQ(keptOf(order), firstInNameOrder(order));
    }
}

TEST(EntryKeeper, EveryEntryWhileThereIsRoom) {
    for (size_t count : {size_t{0}, size_t{1}, size_t{kMaxEntries}}) {
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i)
            names.push_back("F" + std::to_string(50000 - i));
        EXPECT_EQ(keptOf(names), firstInNameOrder(names)) << count;
    }
}

} // namespace

// Time of reading and ordering a listing: scanEntries + sortEntries on a
// temporary directory of N files created in random name order. Run by hand:
//   cmake --build BUILD --target scan_sort_bench && BUILD/bench/scan_sort_bench
#include "lister/scan.h"
#include "lister/sort.h"
#include "platform/memory/memory_backend.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The vector comes by value, so sorting it leaves the caller's run order alone. It needs at least
// one value: an empty vector would be indexed out of range. Of 11 values it gives values[5]; an
// even count averages the middle two.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// N distinct 8.3 names, shuffled, each made an empty file.
void fillDirectory(const std::filesystem::path& directory, int count, std::mt19937& random) {
    const char* extensions[] = {"TXT", "COM", "EXE", "DOC", "ZIP", "C", "H", ""};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[16];
        const char* extension = extensions[random() % 8];
        // The running number keeps the names distinct whatever letter and extension are drawn: i =
        // 42 with 'K' and "TXT" gives K0000042.TXT, 12 characters, which fits the buffer with its
        // terminator.
        std::snprintf(name, sizeof name, "%c%07d%s%s", 'A' + static_cast<int>(random() % 26), i,
                      *extension ? "." : "", extension);
        names.push_back(name);
    }
    std::shuffle(names.begin(), names.end(), random);
    // Each temporary stream creates its file and closes it at once, so even 20000 files never hold
    // more than one descriptor here.
    for (const std::string& name : names)
        std::ofstream(directory / name);
}

} // namespace

int main() {
    static RunState state; // one listing's records, as the driver holds them
    memory::reset();
    setDefaultRules(state.fileTypes);
    state.marks = textOf(".;:-=_+");
    splitSpecs(Text{}, state.specList); // "*.*"

    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr)
        return 1;
    // A fixed seed repeats the same draws in each execution, so timings can be compared between
    // builds.
    std::mt19937 random(2024);
    std::printf("%8s %8s %7s %12s %12s %12s\n", "files", "listed", "runs", "scan ms", "sort ms",
                "both ms");
    for (int count : {100, 1200, 20000}) {
        char pattern[] = "/tmp/vesk-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return 1;
        std::filesystem::path directory = pattern;
        fillDirectory(directory, count, random);
        // scanEntries is given no directory, so the new one must be the working directory before
        // the first run.
        if (chdir(pattern) != 0)
            return 1;

        // Both counts are odd, so each median is a time that was really measured.
        const int runs = count >= 20000 ? 11 : 31;
        std::vector<double> scans, sorts, both;
        for (int run = 0; run < runs; ++run) {
            // The texts of the previous run are emptied before the clock starts, which keeps this
            // work out of the scan time.
            for (int16_t k = 0; k < state.entryTable.entryCount; ++k)
                state.entryTable.entries[k].displayText.clear();
            Clock::time_point start = Clock::now();
            scanEntries(state.specList, state.fileTypes, state.marks, state.prompt,
                        state.entryTable);
            Clock::time_point scanned = Clock::now();
            if (state.entryTable.entryCount > 1)
                sortEntries(state.entryTable);
            Clock::time_point sorted = Clock::now();
            scans.push_back(std::chrono::duration<double, std::milli>(scanned - start).count());
            sorts.push_back(std::chrono::duration<double, std::milli>(sorted - scanned).count());
            // Timed per run rather than added up later: the median of the sums need not equal the
            // sum of the two medians.
            both.push_back(std::chrono::duration<double, std::milli>(sorted - start).count());
        }
        std::printf("%8d %8d %7d %12.3f %12.3f %12.3f\n", count, state.entryTable.entryCount, runs,
                    median(scans), median(sorts), median(both));

        // Step out before the directory is removed, so that the process is not left in a deleted
        // one.
        if (chdir(here) != 0)
            return 1;
        std::filesystem::remove_all(directory);
    }
    return 0;
}

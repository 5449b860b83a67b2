#include "lister/sort.h"

namespace {

// Entries are numbered from 1.
DisplayText& textOfEntry(EntryTable& table, int16_t k) {
    return table.entries[k - 1].displayText;
}

void exchange(EntryTable& table, int16_t a, int16_t b) {
    ListingEntry held = table.entries[a - 1];
    table.entries[a - 1] = table.entries[b - 1];
    table.entries[b - 1] = held;
}

bool less(EntryTable& table, int16_t a, int16_t b) {
    return compareDisplayTexts(textOfEntry(table, a), textOfEntry(table, b)) < 0;
}

void exchangeEntries(ListingEntry* a, ListingEntry* b) {
    ListingEntry held = *a;
    *a = *b;
    *b = held;
}

// The smaller part of each cut is sorted first, so the ranges still to sort
// never number more than about log2 of the entries: 11 for 1200.
constexpr int16_t kRangeStackSlots = 20;

struct RangeStack {
    int16_t low[kRangeStackSlots + 1]; // slot 0 unused
    int16_t high[kRangeStackSlots + 1];
    int16_t depth;
};

} // namespace

void sortEntries(EntryTable& table) {
    RangeStack stack;
    stack.low[1] = 1;
    stack.high[1] = table.entryCount;
    stack.depth = 1;

    while (stack.depth > 0) {
        int16_t lo = stack.low[stack.depth];
        int16_t hi = stack.high[stack.depth];
        if (lo >= hi) {
            --stack.depth;
            continue;
        }
        // The median of the first, middle and last entries becomes the
        // pivot, the other two put in order around it, so that a table in
        // order or reversed is cut in halves at every step.
        int16_t mid = static_cast<int16_t>(lo + (hi - lo) / 2);
        if (less(table, mid, lo))
            exchange(table, lo, mid);
        if (less(table, hi, lo))
            exchange(table, lo, hi);
        if (less(table, hi, mid))
            exchange(table, mid, hi);
        exchange(table, mid, hi);
        // The scans walk the entries by pointer: i and j of entry numbers
        // lo to hi, both always inside the range.
        ListingEntry* const e = table.entries; // e[k - 1] is entry k
        const DisplayText pivot = e[hi - 1].displayText;
        ListingEntry* pi = e + (lo - 1);
        ListingEntry* pj = e + (hi - 2);
        for (;;) {
            // The pivot's own entry at hi stops this scan.
            while (compareDisplayTexts(pi->displayText, pivot) < 0)
                ++pi;
            while (compareDisplayTexts(pj->displayText, pivot) > 0 && pi < pj)
                --pj;
            if (pj <= pi)
                break;
            exchangeEntries(pi, pj);
            ++pi;
            --pj;
        }
        int16_t i = static_cast<int16_t>(pi - e + 1);
        if (i != hi && compareDisplayTexts(textOfEntry(table, i), textOfEntry(table, hi)) > 0)
            exchange(table, i, hi);

        // The smaller part goes on top and is sorted next, which keeps the
        // stack shallow.
        int16_t above = static_cast<int16_t>(stack.depth + 1);
        if (i - lo < hi - i) {
            stack.low[above] = lo;
            stack.high[above] = static_cast<int16_t>(i - 1);
            stack.low[stack.depth] = static_cast<int16_t>(i + 1);
        } else {
            stack.low[above] = static_cast<int16_t>(i + 1);
            stack.high[above] = hi;
            stack.high[stack.depth] = static_cast<int16_t>(i - 1);
        }
        stack.depth = above;
    }
}

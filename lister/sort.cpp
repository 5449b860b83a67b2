#include "lister/sort.h"

namespace {

int order(const ListingEntry* a, const ListingEntry* b) {
    return compareDisplayTexts(a->displayText, b->displayText);
}

void exchange(ListingEntry* a, ListingEntry* b) {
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
        // Entry k is at first + k - 1.
        ListingEntry* const first = table.entries;
        ListingEntry* const pl = first + (lo - 1);
        ListingEntry* const pm = first + (lo + (hi - lo) / 2 - 1);
        ListingEntry* const ph = first + (hi - 1);
        // The median of the first, middle and last entries becomes the
        // pivot, the other two put in order around it, so that a table in
        // order or reversed is cut in halves at every step.
        if (order(pm, pl) < 0)
            exchange(pl, pm);
        if (order(ph, pl) < 0)
            exchange(pl, ph);
        if (order(ph, pm) < 0)
            exchange(pm, ph);
        exchange(pm, ph);
        // i and j walk the entries of lo to hi by pointer, both always
        // inside the range.
        const DisplayText pivot = ph->displayText;
        ListingEntry* pi = pl;
        ListingEntry* pj = ph - 1;
        for (;;) {
            // The pivot's own entry at hi stops this scan.
            while (compareDisplayTexts(pi->displayText, pivot) < 0)
                ++pi;
            while (compareDisplayTexts(pj->displayText, pivot) > 0 && pi < pj)
                --pj;
            if (pj <= pi)
                break;
            exchange(pi, pj);
            ++pi;
            --pj;
        }
        if (pi != ph && order(pi, ph) > 0)
            exchange(pi, ph);
        const int16_t i = static_cast<int16_t>(pi - first + 1);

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

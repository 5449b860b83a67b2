#include "tools/lz_pack.h"

#include <cstddef>
#include <limits>

namespace {

constexpr size_t kLongMatch = 64;

int numberBits(uint32_t v) {
    int bits = 0;
    while (v > 1) {
        v >>= 1;
        bits += 2;
    }
    return bits;
}

int copyBits(uint32_t length, uint32_t distance) {
    return 1 + numberBits(length) + numberBits((distance >> 8) + 2) + 8;
}

struct Writer {
    std::vector<uint8_t> out;
    size_t bitByte = 0;
    int bitsLeft = 0;

    void bit(int b) {
        if (bitsLeft == 0) {
            bitByte = out.size();
            out.push_back(0);
            bitsLeft = 8;
        }
        --bitsLeft;
        if (b)
            out[bitByte] = static_cast<uint8_t>(out[bitByte] | 1 << bitsLeft);
    }
    void number(uint32_t v) {
        int top = 31;
        while (!(v >> top & 1))
            --top;
        for (int i = top - 1; i >= 0; --i) {
            bit(v >> i & 1);
            bit(i > 0);
        }
    }
    void byte(uint8_t b) { out.push_back(b); }
};

} // namespace

// Optimal parse: the cheapest way to code every suffix, from the end.
std::vector<uint8_t> lzPack(const std::vector<uint8_t>& data) {
    const size_t n = data.size();
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    // Earlier positions with the same two bytes, most recent first.
    std::vector<size_t> previous(n, kNone);
    std::vector<size_t> latest(65536, kNone);
    for (size_t i = 0; i + 1 < n; ++i) {
        unsigned key = data[i] | data[i + 1] << 8;
        previous[i] = latest[key];
        latest[key] = i;
    }
    std::vector<uint32_t> cost(n + 1, 0);
    std::vector<uint32_t> length(n + 1, 1);
    std::vector<uint32_t> distance(n + 1, 0);
    for (size_t i = n; i-- > 0;) {
        cost[i] = 9 + cost[i + 1];
        length[i] = 1;
        for (size_t j = previous[i]; j != kNone; j = previous[j]) {
            size_t longest = 0;
            while (i + longest < n && data[j + longest] == data[i + longest])
                ++longest;
            uint32_t d = static_cast<uint32_t>(i - j);
            // Past kLongMatch only the whole match is tried: a run of one
            // byte would otherwise cost the square of its length twice over.
            for (size_t len = 2; len <= longest; ++len) {
                if (len > kLongMatch && len < longest)
                    len = longest;
                uint32_t c = copyBits(static_cast<uint32_t>(len), d) + cost[i + len];
                if (c < cost[i]) {
                    cost[i] = c;
                    length[i] = static_cast<uint32_t>(len);
                    distance[i] = d;
                }
            }
            if (longest > kLongMatch)
                break; // the nearest long match is as good as any
        }
    }
    Writer w;
    for (size_t i = 0; i < n; i += length[i]) {
        if (length[i] == 1) {
            w.bit(0);
            w.byte(data[i]);
        } else {
            w.bit(1);
            w.number(length[i]);
            w.number((distance[i] >> 8) + 2);
            w.byte(static_cast<uint8_t>(distance[i]));
        }
    }
    return w.out;
}

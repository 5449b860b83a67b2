#include "tools/lz_pack.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// The probabilities of every decision, as the unpacker keeps them.
struct Model {
    uint16_t copy[2]; // after a literal, after a copy
    uint16_t sameDistance;
    uint16_t lengthMore[kNumberBits], lengthBit[kNumberBits];
    uint16_t distanceMore[kNumberBits];
};

// With 16 number bits this is 2 + 1 + 256 + 4 * 16 = 323.
constexpr size_t kProbabilities = sizeof(Model) / sizeof(uint16_t);

// The coder's range is brought back to at least this, a byte at a time.
constexpr uint32_t kFullRange = 1u << 24;

Model freshModel() {
    Model m;
    uint16_t* p = &m.copy[0];
    for (size_t i = 0; i < kProbabilities; ++i)
        p[i] = 0x8000;
    return m;
}

// Works from the address, so p must refer to a field of this very m and not to a copy of the
// value.
size_t indexOf(const Model& m, const uint16_t& p) {
    return static_cast<size_t>(&p - &m.copy[0]);
}

// Moves p by 1/32 of its distance to the end it is drawn to: 8000h becomes 8400h after a 1 and
// 7C00h after a 0. The shift yields 0 close to either end, so p stays within 31 to FFE1h and
// neither outcome ever gets an empty part of the range.
void adapt(uint16_t& p, int bit) {
    if (bit)
        p = static_cast<uint16_t>(p + ((0x10000 - p) >> 5));
    else
        p = static_cast<uint16_t>(p - (p >> 5));
}

// Position of the highest set bit: 1 gives 0, 5 gives 2.
int topBit(uint32_t n) {
    int k = 0;
    while (n >> (k + 1))
        ++k;
    return k;
}

// One step of the parse: a literal (length 1, distance 0) or a copy.
struct Item {
    uint32_t length;
    uint32_t distance;
    bool sameDistance;
};

// Walks the decisions of a list of items, in the order the unpacker reads
// them, handing each to `decide(probability, bit)`: no probability for a
// plain bit.
template <typename Decide> void decisions(const std::vector<Item>& items, Model& m, Decide decide) {
    auto number = [&](uint16_t* more, uint16_t* bits, uint32_t n) {
        int k = topBit(n);
        for (int i = 1; i <= k; ++i)
            decide(&more[i], i < k);
        for (int j = k - 1; j >= 0; --j)
            decide(bits == nullptr ? nullptr : &bits[j], static_cast<int>(n >> j & 1));
    };
    bool afterCopy = true; // the start counts as after a copy
    for (const Item& item : items) {
        decide(&m.copy[afterCopy], item.length > 1);
        if (item.length == 1) {
            afterCopy = false;
        } else {
            if (!afterCopy)
                decide(&m.sameDistance, item.sameDistance);
            if (afterCopy || !item.sameDistance)
                number(m.distanceMore, nullptr, item.distance + 1);
            number(m.lengthMore, m.lengthBit, item.length);
            afterCopy = true;
        }
    }
}

// The arithmetic coder's side of the unpacker's decisions: the stream is
// the lower end of the range, kept one bit per element so that a carry can
// run back through what is written.
struct Encoder {
    std::vector<uint8_t> bits;
    // Starting at 1 makes the first decision shift in 15 bits, just as the unpacker does before
    // its own first decision.
    uint32_t range = 1;

    void encode(uint16_t* p, int bit) {
        while (range < kFullRange) {
            range <<= 8;
            bits.insert(bits.end(), 8, 0);
        }
        uint32_t bound = p != nullptr ? (range >> 16) * *p : range >> 1;
        if (bit) {
            range = bound;
        } else {
            add(bound);
            range = p != nullptr ? range - bound : bound;
        }
        if (p != nullptr)
            adapt(*p, bit);
    }
    void add(uint32_t v) {
        size_t i = bits.size();
        uint32_t carry = 0;
        while (v != 0 || carry != 0) {
            --i;
            uint32_t sum = bits[i] + (v & 1) + carry;
            bits[i] = static_cast<uint8_t>(sum & 1);
            carry = sum >> 1;
            v >>= 1;
        }
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out((bits.size() + 7) / 8, 0);
        for (size_t i = 0; i < bits.size(); ++i)
            out[i / 8] = static_cast<uint8_t>(out[i / 8] | bits[i] << (7 - i % 8));
        return out;
    }
};

// The coded decisions, then the literals from the last to the first.
std::vector<uint8_t> encode(const std::vector<uint8_t>& data, const std::vector<Item>& items) {
    Model m = freshModel();
    Encoder e;
    decisions(items, m, [&](uint16_t* p, int bit) { e.encode(p, bit); });
    std::vector<uint8_t> out = e.bytes();
    size_t at = data.size();
    for (size_t k = items.size(); k-- > 0;) {
        at -= items[k].length;
        if (items[k].length == 1)
            out.push_back(data[at]);
    }
    return out;
}

// Bits each decision costs, from how often the last parse made it each way.
struct Prices {
    std::vector<double> zero, one;

    double of(const Model& m, const uint16_t& p, int bit) const {
        size_t i = indexOf(m, p);
        return bit ? one[i] : zero[i];
    }
};

Prices pricesOf(const std::vector<Item>& items) {
    std::vector<double> zeros(kProbabilities, 0.4), ones(kProbabilities, 0.4);
    Model m = freshModel();
    decisions(items, m, [&](uint16_t* p, int bit) {
        if (p != nullptr)
            (bit ? ones : zeros)[indexOf(m, *p)] += 1;
    });
    Prices prices{std::vector<double>(kProbabilities), std::vector<double>(kProbabilities)};
    for (size_t i = 0; i < kProbabilities; ++i) {
        double all = zeros[i] + ones[i];
        prices.zero[i] = -std::log2(zeros[i] / all);
        prices.one[i] = -std::log2(ones[i] / all);
    }
    return prices;
}

constexpr size_t kNone = std::numeric_limits<size_t>::max();
// The largest number whose top bit is 15, so a length still fits the number tables.
constexpr uint32_t kMaxLength = 0xFFFF;
// Past this, of a long match only its whole length is tried.
constexpr uint32_t kTriedLengths = 64;
// Limits the earlier positions tried at each place, which bounds the time on repetitive data.
constexpr int kCandidates = 4096;

// The match may run on past `at` into itself: in "aaaaa", position 1 matches position 0 for 4
// bytes. It needs from < at, which keeps both reads inside data.
uint32_t matchLength(const std::vector<uint8_t>& data, size_t at, size_t from) {
    uint32_t n = 0;
    while (at + n < data.size() && n < kMaxLength && data[from + n] == data[at + n])
        ++n;
    return n;
}

// The cheapest items by the prices, found forwards: each position keeps the
// cheapest way to reach it and the distance of its last copy.
std::vector<Item> parse(const std::vector<uint8_t>& data, const std::vector<size_t>& previous,
                        const Prices& prices) {
    const size_t n = data.size();
    Model m = freshModel(); // only for the prices' indices
    struct Arrival {
        double cost = std::numeric_limits<double>::infinity();
        size_t from = 0;
        Item item{1, 0, false};
        uint32_t lastDistance = 0;
    };
    std::vector<Arrival> best(n + 1);
    best[0].cost = 0;
    auto numberPrice = [&](const uint16_t* more, const uint16_t* bits, uint32_t v) {
        int k = topBit(v);
        double c = 0;
        for (int i = 1; i <= k; ++i)
            c += prices.of(m, more[i], i < k);
        for (int j = k - 1; j >= 0; --j)
            c += bits == nullptr ? 1.0 : prices.of(m, bits[j], static_cast<int>(v >> j & 1));
        return c;
    };
    const double literalPrice = 8.0;
    std::vector<double> lengthPrice(kTriedLengths + 1);
    for (uint32_t len = 2; len <= kTriedLengths; ++len)
        lengthPrice[len] = numberPrice(m.lengthMore, m.lengthBit, len);
    auto priceOfLength = [&](uint32_t len) {
        return len <= kTriedLengths ? lengthPrice[len]
                                    : numberPrice(m.lengthMore, m.lengthBit, len);
    };

    for (size_t i = 0; i < n; ++i) {
        const Arrival& here = best[i];
        const bool afterCopy = i == 0 || here.item.length > 1;
        auto offer = [&](size_t to, double cost, Item item, uint32_t lastDistance) {
            if (cost < best[to].cost) {
                best[to].cost = cost;
                best[to].from = i;
                best[to].item = item;
                best[to].lastDistance = lastDistance;
            }
        };
        auto offerLengths = [&](uint32_t from, uint32_t longest, double base, Item item) {
            for (uint32_t len = from; len <= longest; ++len) {
                if (len > kTriedLengths && len < longest)
                    len = longest;
                item.length = len;
                offer(i + len, base + priceOfLength(len), item, item.distance);
            }
        };
        offer(i + 1, here.cost + prices.of(m, m.copy[afterCopy], 0) + literalPrice,
              Item{1, 0, false}, here.lastDistance);

        const double copyCost = here.cost + prices.of(m, m.copy[afterCopy], 1);
        uint32_t repeated = 0;
        if (!afterCopy && here.lastDistance != 0 && here.lastDistance <= i) {
            repeated = matchLength(data, i, i - here.lastDistance);
            offerLengths(2, repeated, copyCost + prices.of(m, m.sameDistance, 1),
                         Item{0, here.lastDistance, true});
        }
        const double newCost = copyCost + (afterCopy ? 0 : prices.of(m, m.sameDistance, 0));
        uint32_t longest = 1;
        int walked = 0;
        for (size_t j = previous[i]; j != kNone && walked < kCandidates; j = previous[j]) {
            ++walked;
            uint32_t len = matchLength(data, i, j);
            if (len <= longest)
                continue;
            uint32_t d = static_cast<uint32_t>(i - j);
            offerLengths(longest + 1, len, newCost + numberPrice(m.distanceMore, nullptr, d + 1),
                         Item{0, d, false});
            longest = len;
            if (len > kTriedLengths)
                break; // the nearest long match is as good as any
        }
    }
    std::vector<Item> items;
    for (size_t at = n; at > 0; at = best[at].from)
        items.push_back(best[at].item);
    std::reverse(items.begin(), items.end());
    return items;
}

} // namespace

// Parsed again with the prices of the last parse, as long as the stream
// gets shorter.
std::vector<uint8_t> lzPack(const std::vector<uint8_t>& data) {
    const size_t n = data.size();
    // Earlier positions with the same two bytes, most recent first.
    std::vector<size_t> previous(n, kNone);
    std::vector<size_t> latest(65536, kNone);
    for (size_t i = 0; i + 1 < n; ++i) {
        unsigned key = data[i] | data[i + 1] << 8;
        previous[i] = latest[key];
        latest[key] = i;
    }
    Prices prices{std::vector<double>(kProbabilities, 1.0),
                  std::vector<double>(kProbabilities, 1.0)};
    std::vector<uint8_t> shortest;
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<Item> items = parse(data, previous, prices);
        std::vector<uint8_t> packed = encode(data, items);
        if (pass > 0 && packed.size() >= shortest.size())
            break;
        shortest = packed;
        prices = pricesOf(items);
    }
    return shortest;
}

std::vector<uint8_t> lzUnpack(const std::vector<uint8_t>& packed, size_t size) {
    Model m = freshModel();
    size_t byteAt = 0;
    size_t literalsEnd = packed.size(); // the literals are read from the end
    bool ranOut = false;
    uint32_t range = 1, value = 0;
    auto decide = [&](uint16_t* p) {
        while (range < kFullRange) {
            range <<= 8;
            uint8_t byte = 0;
            if (byteAt < literalsEnd)
                byte = packed[byteAt++];
            else
                ranOut = true;
            value = value << 8 | byte;
        }
        uint32_t bound = p != nullptr ? (range >> 16) * *p : range >> 1;
        int bit = value < bound;
        if (bit) {
            range = bound;
        } else {
            value -= bound;
            range = p != nullptr ? range - bound : bound;
        }
        if (p != nullptr)
            adapt(*p, bit);
        return bit;
    };
    auto number = [&](uint16_t* more, uint16_t* bits) {
        int k = 1;
        while (decide(&more[k]))
            if (++k == kNumberBits)
                return 0u;
        uint32_t n = 1;
        for (int j = k - 1; j >= 0; --j)
            n = n << 1 | static_cast<uint32_t>(decide(bits == nullptr ? nullptr : &bits[j]));
        return n;
    };
    std::vector<uint8_t> out;
    bool afterCopy = true;
    uint32_t distance = 0;
    while (out.size() < size && !ranOut) {
        if (!decide(&m.copy[afterCopy])) {
            if (literalsEnd <= byteAt)
                return {};
            out.push_back(packed[--literalsEnd]);
            afterCopy = false;
            continue;
        }
        if (afterCopy || !decide(&m.sameDistance))
            distance = number(m.distanceMore, nullptr) - 1;
        uint32_t length = number(m.lengthMore, m.lengthBit);
        if (distance == 0 || distance == 0xFFFFFFFF || length == 0 || distance > out.size() ||
            length > size - out.size())
            return {};
        for (uint32_t k = 0; k < length; ++k)
            out.push_back(out[out.size() - distance]);
        afterCopy = true;
    }
    if (ranOut)
        return {};
    return out;
}

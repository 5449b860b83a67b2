// Counted byte strings of fixed capacity, positions counted from 1.
// Bytes are PC characters; comparisons are on unsigned byte values.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The case rule of the rules, the commands and the image's name: a to z are
// A to Z, every other byte is itself.
constexpr uint8_t upperLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

template <int16_t Capacity> struct FixedText {
    // Only the first `count` are ever read, so the rest is left as it was
    // found: clearing it cost over a kilobyte of code in the DOS image.
    uint8_t bytes[Capacity];
    int16_t count = 0;

    static constexpr int16_t capacity() { return Capacity; }
    int16_t length() const { return count; }
    bool empty() const { return count == 0; }

    // Character at a 1-based position; 0 outside the text.
    uint8_t at(int16_t position) const {
        return (position >= 1 && position <= count) ? bytes[position - 1] : 0;
    }
    void set(int16_t position, uint8_t c) {
        if (position >= 1 && position <= count)
            bytes[position - 1] = c;
    }
    void clear() { count = 0; }

    // Appends beyond the capacity are dropped.
    void append(uint8_t c) {
        if (count < Capacity)
            bytes[count++] = c;
    }
    void append(const char* s) {
        while (*s != '\0')
            append(static_cast<uint8_t>(*s++));
    }
    template <int16_t N> void append(const FixedText<N>& other) {
        for (int16_t i = 0; i < other.count; ++i)
            append(other.bytes[i]);
    }

    // Inserts before a 1-based position (length + 1 appends); refused when full.
    void insert(int16_t position, uint8_t c) {
        if (count >= Capacity || position < 1 || position > count + 1)
            return;
        for (int16_t i = count; i >= position; --i)
            bytes[i] = bytes[i - 1];
        bytes[position - 1] = c;
        ++count;
    }
    void erase(int16_t position) {
        if (position < 1 || position > count)
            return;
        for (int16_t i = position; i < count; ++i)
            bytes[i - 1] = bytes[i];
        --count;
    }

    // First 1-based position of `needle`, 0 when absent. An empty needle is at 1.
    template <int16_t N> int16_t find(const FixedText<N>& needle) const {
        return findFrom(needle, false);
    }
    // The same with the letters a to z compared in upper case on both sides.
    template <int16_t N> int16_t findIgnoringCase(const FixedText<N>& needle) const {
        return findFrom(needle, true);
    }
    int16_t find(uint8_t c) const {
        for (int16_t i = 0; i < count; ++i)
            if (bytes[i] == c)
                return static_cast<int16_t>(i + 1);
        return 0;
    }

    // Only a to z change.
    void upperCase() {
        for (int16_t i = 0; i < count; ++i)
            bytes[i] = upperLetter(bytes[i]);
    }
    void trimTrailingBlanks() {
        while (count > 0 && bytes[count - 1] == ' ')
            --count;
    }

    static uint8_t folded(uint8_t c, bool ignoreCase) { return ignoreCase ? upperLetter(c) : c; }
    template <int16_t N> int16_t findFrom(const FixedText<N>& needle, bool ignoreCase) const {
        if (needle.count == 0)
            return 1;
        for (int16_t i = 0; i + needle.count <= count; ++i) {
            int16_t j = 0;
            while (j < needle.count &&
                   folded(bytes[i + j], ignoreCase) == folded(needle.bytes[j], ignoreCase))
                ++j;
            if (j == needle.count)
                return static_cast<int16_t>(i + 1);
        }
        return 0;
    }
};

using Text = FixedText<255>;

template <int16_t Out, int16_t In> FixedText<Out> textCopy(const FixedText<In>& from) {
    FixedText<Out> t;
    t.append(from);
    return t;
}

inline Text textOf(const char* s) {
    Text t;
    t.append(s);
    return t;
}

// n blanks, none when n is 0 or less.
inline Text blanksOf(int16_t n) {
    Text t;
    for (int16_t i = 0; i < n; ++i)
        t.append(' ');
    return t;
}

// The first n characters (all of them when n exceeds the length).
template <int16_t N> FixedText<N> leftOf(const FixedText<N>& t, int16_t n) {
    FixedText<N> r;
    for (int16_t i = 1; i <= n && i <= t.count; ++i)
        r.append(t.at(i));
    return r;
}

// From a 1-based position, at most n characters (n < 0: to the end).
template <int16_t N> FixedText<N> midOf(const FixedText<N>& t, int16_t from, int16_t n = -1) {
    FixedText<N> r;
    if (from < 1)
        from = 1;
    for (int16_t i = from; i <= t.count && (n < 0 || i < from + n); ++i)
        r.append(t.at(i));
    return r;
}

// Decimal digits of a whole number of up to 32 bits.
template <int16_t N> void appendUnsigned(FixedText<N>& text, uint32_t v) {
    uint8_t digits[10];
    int16_t count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (count > 0)
        text.append(digits[--count]);
}

// Decimal digits, "-" before a negative number.
template <int16_t N> void appendDecimal(FixedText<N>& text, int16_t n) {
    if (n < 0)
        text.append('-');
    // The magnitude as unsigned, so that -32768 has one too.
    uint16_t v =
        n < 0 ? static_cast<uint16_t>(0u - static_cast<uint16_t>(n)) : static_cast<uint16_t>(n);
    appendUnsigned(text, v);
}

// Byte order on unsigned values; a text that begins a longer one is the smaller.
template <int16_t A, int16_t B> int compareTexts(const FixedText<A>& a, const FixedText<B>& b) {
    int16_t n = a.count < b.count ? a.count : b.count;
    for (int16_t i = 0; i < n; ++i)
        if (a.bytes[i] != b.bytes[i])
            return a.bytes[i] < b.bytes[i] ? -1 : 1;
    if (a.count == b.count)
        return 0;
    return a.count < b.count ? -1 : 1;
}

template <int16_t A, int16_t B> bool sameText(const FixedText<A>& a, const FixedText<B>& b) {
    return compareTexts(a, b) == 0;
}

inline bool sameText(const Text& a, const char* s) {
    int16_t i = 0;
    for (; s[i] != '\0'; ++i)
        if (i >= a.count || a.bytes[i] != static_cast<uint8_t>(s[i]))
            return false;
    return i == a.count;
}

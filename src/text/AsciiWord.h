#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// The one eight-bytes-at-a-time scan of plain ASCII text: the fast path of every rule
// that treats ASCII bytes alone and the rest with care (case folding, a playlist path
// written as it stands, an M3U line).

namespace kelvor {

inline constexpr std::uint64_t kEveryByteOne = 0x0101010101010101ULL;
inline constexpr std::uint64_t kEveryByteHigh = 0x8080808080808080ULL;

// The eight bytes at p as one word, in memory order.
inline std::uint64_t asciiWordAt(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Whether none of the word's bytes has its high bit set.
inline bool isAsciiWord(std::uint64_t word) {
    return (word & kEveryByteHigh) == 0;
}

// Whether some byte of an ASCII word is `byte` (an ASCII byte too).
inline bool asciiWordHolds(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kEveryByteOne * byte);
    return ((x - kEveryByteOne) & ~x & kEveryByteHigh) != 0;  // some byte of x is zero
}

// Whether every byte of `text` is ASCII.
bool isAscii(std::string_view text);

}  // namespace kelvor

#pragma once

#include <cstdint>

namespace kelvor {

// Four bytes as a number: most significant first, least significant first, and as the
// four 7-bit groups of an ID3v2 size (each byte's top bit dropped).
inline std::uint32_t bigEndian32(const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

inline std::uint32_t littleEndian32(const std::uint8_t* b) {
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

inline std::uint32_t syncSafe32(const std::uint8_t* b) {
    return std::uint32_t{b[0] & 0x7Fu} << 21 | std::uint32_t{b[1] & 0x7Fu} << 14 |
           std::uint32_t{b[2] & 0x7Fu} << 7 | (b[3] & 0x7Fu);
}

// Whether none of the four bytes has its top bit set, as a sync-safe number has none.
inline bool isSyncSafe(const std::uint8_t* b) {
    return ((b[0] | b[1] | b[2] | b[3]) & 0x80) == 0;
}

}  // namespace kelvor

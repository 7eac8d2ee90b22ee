#include "text/AsciiWord.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvor::test {
namespace {

// A byte with its high bit set anywhere, in the whole words or in the tail, makes a
// text no ASCII; every ASCII byte, NUL and DEL included, keeps it ASCII.
TEST(AsciiWord, ATextIsAsciiUnlessSomeByteHasItsHighBitSet) {
    for (std::size_t size = 0; size <= 17; ++size) {
        std::string text(size, 'a');
        for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 37) % 0x80);
        EXPECT_TRUE(isAscii(text)) << size;
        for (std::size_t at = 0; at < size; ++at) {
            for (const unsigned char high : {0x80, 0xC3, 0xFF}) {
                std::string changed = text;
                changed[at] = static_cast<char>(high);
                EXPECT_FALSE(isAscii(changed)) << size << " " << at << " " << int{high};
            }
        }
    }
}

TEST(AsciiWord, AWordHoldsAByteWhereverItStands) {
    for (std::size_t at = 0; at < 8; ++at) {
        std::string bytes = "abcdefgh";
        EXPECT_FALSE(asciiWordHolds(asciiWordAt(bytes.data()), '\n'));
        bytes[at] = '\n';
        EXPECT_TRUE(asciiWordHolds(asciiWordAt(bytes.data()), '\n')) << at;
        EXPECT_FALSE(asciiWordHolds(asciiWordAt(bytes.data()), '\r')) << at;
        // A byte one above or below the one looked for is no match.
        bytes[at] = '\n' + 1;
        EXPECT_FALSE(asciiWordHolds(asciiWordAt(bytes.data()), '\n')) << at;
    }
}

}  // namespace
}  // namespace kelvor::test

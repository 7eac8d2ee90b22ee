/*
 * Checks whole words first, then leftover bytes, stopping at the first that fails.
 */
#include "text/AsciiWord.h"

namespace kelvor {

bool isAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        if (!isAsciiWord(asciiWordAt(text.data() + i))) return false;
    }
    // At most seven bytes remain; a 13-byte text leaves five.
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    }
    return true;
}

}  // namespace kelvor

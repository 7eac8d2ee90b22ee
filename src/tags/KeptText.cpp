#include "tags/KeptText.h"

#include <string_view>

namespace kelvor {

void capKeptText(std::string& text, bool utf8) {
    if (text.size() <= kKeptTextCap) return;
    const std::string_view ellipsis = utf8 ? "\xE2\x80\xA6" : "\x85";
    std::size_t cut = kKeptTextCap - ellipsis.size();
    // Back to the first byte of a character.
    if (utf8)
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text.append(ellipsis);
    text.shrink_to_fit();
}

}  // namespace kelvor

#pragma once

#include <cstddef>
#include <string>

namespace kelvor {

// The most bytes one text of a track record holds: no real tag text comes near it, and
// a crafted one costs no more than this however large its frame.
inline constexpr std::size_t kKeptTextCap = 64 * 1024;

// Cuts a text longer than kKeptTextCap to fit it, ending it with an ellipsis so the cut
// shows: U+2026 in a UTF-8 text (cut between characters), the byte 0x85 (the ellipsis
// of Windows-1252) in a text of bytes.
void capKeptText(std::string& text, bool utf8);

}  // namespace kelvor

#pragma once

#include <string_view>

namespace kelvor {

// Two meanings of "blank" are in use, and they stay apart:
//  - blanks: space and tab, around settings names and values and quota numbers;
//  - spaces: the space character only, as the finder's properties and the tag texts
//    treat them.

inline bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The text without the blanks (space, tab) at both ends.
std::string_view trimBlanks(std::string_view text);

// True when the text holds nothing but spaces (or nothing at all).
bool isAllSpaces(std::string_view text);

// The text without the spaces at both ends.
std::string_view trimSpaces(std::string_view text);

}  // namespace kelvor

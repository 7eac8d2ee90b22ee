#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/CaseFold.h"

namespace kelvor {

enum class SortOrder { Ascending, Descending };

// The order of a column's cells, as a stable sort puts them: new place i holds cell
// newToOld[i]. A cell whose whole text is a decimal number (an optional sign, digits,
// an optional point with digits) comes before every other cell, and numbers compare by
// value, exactly whatever their length. Other texts compare as a reader of the list
// expects: their characters, read as UTF-8 (a byte that is no UTF-8 after every
// character), folded with foldForSort (case and
// accents do not count: "Édith" between "Eddy" and "Elsa"), then their bytes, so that
// only equal texts are equal and the order is total. Descending is the reverse order;
// equal cells keep their order either way. At most 2^32 - 1 cells.
std::vector<std::uint32_t> columnOrder(const std::vector<std::string_view>& texts, SortOrder order);

}  // namespace kelvor

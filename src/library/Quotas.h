#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/Library.h"
#include "text/NumberText.h"

namespace kelvor {

// The whole quota a number stands for, from 0 to `count`: rounded to the nearest whole
// number (a half to the even one), then kept within that range.
std::int64_t wholeQuota(const DecimalNumber& value, std::int64_t count);

// The quota rules. Each slot's quota is shown twice, as the text of its box and as the
// value of its scroll bar, and the two follow each other; the total of the twenty
// boxes is shown on the make button. The count a quota is held to is the count the
// category band shows (CategorySlot::count), which is also the bar's maximum.
//
// The box's change: the text the user left in the box is checked (not a number: "0";
// negative or not whole: the whole quota it stands for; above the count: the count),
// the bar follows, and the total is recomputed. The bar's change sets the box's text to
// its value, which runs the box's change.
void changeQuotaText(Library& library, int i, std::string text);
void changeQuotaBar(Library& library, int i, std::int64_t value);

// RST: every bar to 0 (where that changes the bar, its box follows), then RESETZIKLIST.
void resetQuotas(Library& library);

// After a scan has set a slot's count: the bar's range follows it, and a quota above
// a lowered count comes down to it at once.
void followCount(Library& library, int i);

// The make button's caption for a total.
std::string makeButtonCaption(std::int64_t total);

}  // namespace kelvor

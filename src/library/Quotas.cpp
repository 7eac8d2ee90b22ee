#include "library/Quotas.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "library/Texts.h"
#include "text/NumberText.h"

namespace kelvor {

namespace {

void recomputeTotal(Library& library) {
    std::int64_t total = 0;
    for (int j = 0; j < kSlotCount; ++j) {
        if (auto v = quotaNumber(library.quotas.text[j])) {
            total += wholeQuota(*v, library.slot[j].count());
        }
    }
    library.quotas.total = total;
}

}  // namespace

std::int64_t wholeQuota(const DecimalNumber& value, std::int64_t count) {
    if (value.negative) return 0;
    return static_cast<std::int64_t>(
        std::min(value.nearestWhole(), static_cast<std::uint64_t>(count)));
}

void changeQuotaText(Library& library, int i, std::string text) {
    Quotas& q = library.quotas;
    const std::int64_t count = library.slot[i].count();
    // Not a number: 0. Negative, not whole or above the count: the whole quota it
    // stands for, from 0 to the count. A whole number in range stays as typed, unless
    // the bar moves to it: the bar's change then writes its value in plain decimal.
    const auto number = quotaNumber(text);
    const std::int64_t quota = number ? wholeQuota(*number, count) : 0;
    const bool kept = number && !number->negative && number->isWhole() &&
                      number->nearestWhole() <= static_cast<std::uint64_t>(count);
    const bool barMoves = quota != q.value[i];
    q.text[i] = kept && !barMoves ? std::move(text) : std::to_string(quota);
    q.value[i] = quota;
    recomputeTotal(library);
}

void changeQuotaBar(Library& library, int i, std::int64_t value) {
    const std::int64_t kept = std::clamp<std::int64_t>(value, 0, library.slot[i].count());
    library.quotas.value[i] = kept;
    changeQuotaText(library, i, std::to_string(kept));
}

void resetQuotas(Library& library) {
    for (int i = 0; i < kSlotCount; ++i) {
        if (library.quotas.value[i] != 0) changeQuotaBar(library, i, 0);
    }
    RESETZIKLIST(library);
}

void followCount(Library& library, int i) {
    changeQuotaText(library, i, library.quotas.text[i]);
}

std::string makeButtonCaption(std::int64_t total) {
    return std::to_string(total) + kMakeButtonSuffix;
}

}  // namespace kelvor

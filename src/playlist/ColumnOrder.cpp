#include "playlist/ColumnOrder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <numeric>
#include <string>
#include <system_error>

#include "text/TextIndex.h"

namespace kelvor {

namespace {

// A cell's sort key. A number is held as its sign, its integer digits without leading
// zeros and its fraction digits without trailing zeros, so two numbers compare exactly
// whatever their length.
struct SortKey {
    bool number = false;
    bool negative = false;
    std::string_view intDigits;
    std::string_view fracDigits;
    std::string_view text;
    // For a text: its sort key (sortKeyText), compared before the text's own bytes.
    std::string folded;
    // The number rounded to a double. Rounding keeps the order, so two numbers whose
    // doubles differ compare without their digits. Unset when the text does not read as
    // a double (too large, say).
    double value = 0;
    bool hasValue = false;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

SortKey makeKey(std::string_view text) {
    SortKey key;
    key.text = text;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t intBegin = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    std::string_view intPart = text.substr(intBegin, i - intBegin);
    std::string_view fracPart;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracBegin = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        fracPart = text.substr(fracBegin, i - fracBegin);
    }
    if (i != text.size() || (intPart.empty() && fracPart.empty())) {
        key.folded = sortKeyText(text, TextEncoding::Utf8);
        return key;
    }
    while (!intPart.empty() && intPart.front() == '0') intPart.remove_prefix(1);
    while (!fracPart.empty() && fracPart.back() == '0') fracPart.remove_suffix(1);
    key.number = true;
    key.negative = negative && !(intPart.empty() && fracPart.empty());  // -0 is 0
    key.intDigits = intPart;
    key.fracDigits = fracPart;
    const std::string_view unsigned_ = text.substr(text[0] == '+' || text[0] == '-' ? 1 : 0);
    double magnitude = 0;
    const auto [end, error] =
        std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), magnitude);
    key.hasValue = error == std::errc() && end == unsigned_.data() + unsigned_.size();
    key.value = key.negative ? -magnitude : magnitude;
    return key;
}

// <0, 0, >0 for the magnitudes of two numbers.
int compareMagnitude(const SortKey& a, const SortKey& b) {
    if (a.intDigits.size() != b.intDigits.size())
        return a.intDigits.size() < b.intDigits.size() ? -1 : 1;
    if (const int c = a.intDigits.compare(b.intDigits); c != 0) return c;
    return a.fracDigits.compare(b.fracDigits);
}

// Texts by their sort keys, so that case and accents do not count; texts with the same
// key by their bytes (unsigned), so that only equal texts are equal.
int compareText(const SortKey& a, const SortKey& b) {
    if (const int c = a.folded.compare(b.folded); c != 0) return c;
    return a.text.compare(b.text);
}

// A total order: numbers first by value, then texts.
bool keyLess(const SortKey& a, const SortKey& b) {
    if (a.number != b.number) return a.number;
    if (!a.number) return compareText(a, b) < 0;
    if (a.negative != b.negative) return a.negative;
    if (a.hasValue && b.hasValue && a.value != b.value) return a.value < b.value;
    const int m = compareMagnitude(a, b);
    return a.negative ? m > 0 : m < 0;
}

// Stable placement of the rows by a key that is a small integer (0 .. keyCount-1): one
// count per key, then each row in index order into its key's place.
void placeByKey(const std::vector<std::uint32_t>& keyOf, std::size_t keyCount,
                std::vector<std::uint32_t>& newToOld) {
    std::vector<std::uint32_t> start(keyCount + 1, 0);
    for (const std::uint32_t k : keyOf) ++start[k + 1];
    for (std::size_t k = 1; k <= keyCount; ++k) start[k] += start[k - 1];
    newToOld.resize(keyOf.size());
    for (std::size_t r = 0; r < keyOf.size(); ++r)
        newToOld[start[keyOf[r]]++] = static_cast<std::uint32_t>(r);
}

// An optional sign and 1 to 18 digits: every such text fits an int64 exactly.
bool parseWholeNumber(std::string_view text, std::int64_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    const std::size_t digits = text.size() - i;
    if (digits == 0 || digits > 18) return false;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
        v = v * 10 + (text[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

// The order when every text is a whole number, which is the usual OrderNumber column:
// the values read once and the rows placed by value, equal values in their order. The
// result is the one the full rule gives. False, with nothing decided, as soon as a text
// is anything else.
bool orderByWholeNumbers(const std::vector<std::string_view>& texts, SortOrder order,
                         std::vector<std::uint32_t>& newToOld) {
    const std::size_t n = texts.size();
    std::vector<std::int64_t> values(n);
    for (std::size_t r = 0; r < n; ++r)
        if (!parseWholeNumber(texts[r], values[r])) return false;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const std::int64_t low = *lowest;
    const std::int64_t high = *highest;
    const bool ascending = order == SortOrder::Ascending;
    // The distance from the first value in the order; every value is within 10^18 of 0,
    // so the difference fits.
    const auto offset = [&](std::int64_t v) {
        return static_cast<std::uint64_t>(ascending ? v - low : high - v);
    };
    const std::uint64_t span = static_cast<std::uint64_t>(high - low);
    if (span <= 4 * static_cast<std::uint64_t>(n) && span < UINT32_MAX) {
        // Few gaps, as after renumbering: place by value directly, with one count per
        // value in the span, so never more than 4n + 1 of them, in 32 bits each.
        // playlist_bench's BM_NoOrder (the column back after a sort) measures it.
        std::vector<std::uint32_t> keyOf(n);
        for (std::size_t r = 0; r < n; ++r)
            keyOf[r] = static_cast<std::uint32_t>(offset(values[r]));
        placeByKey(keyOf, static_cast<std::size_t>(span) + 1, newToOld);
        return true;
    }
    // A 32-bit row beside the key, so an entry is 16 bytes rather than 24. No benchmark
    // has numbers this sparse yet; BM_NoOrder (playlist_bench) measures the way above.
    struct Entry {
        std::uint64_t key;
        std::uint32_t row;
    };
    std::vector<Entry> entries(n);
    for (std::size_t r = 0; r < n; ++r)
        entries[r] = {offset(values[r]), static_cast<std::uint32_t>(r)};
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
    newToOld.resize(n);
    for (std::size_t i = 0; i < n; ++i) newToOld[i] = entries[i].row;
    return true;
}

// The order under the full rule. Each distinct text is ranked once, equal keys sharing a
// rank, and the rows are placed by rank.
void orderByRank(const std::vector<std::string_view>& texts, SortOrder order,
                 std::vector<std::uint32_t>& newToOld) {
    // Each distinct text once, numbered in the order it first comes; the index keeps
    // the texts that the keys below view.
    TextIndex index(texts.size());
    std::vector<std::uint32_t> rowId;
    index.addAll(texts, rowId);
    std::vector<SortKey> distinct(index.size());
    for (std::size_t d = 0; d < distinct.size(); ++d)
        distinct[d] = makeKey(index.text(static_cast<std::uint32_t>(d)));
    std::vector<std::uint32_t> byKey(distinct.size());
    std::iota(byKey.begin(), byKey.end(), 0u);
    std::sort(byKey.begin(), byKey.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keyLess(distinct[a], distinct[b]); });
    std::vector<std::uint32_t> rank(distinct.size());
    std::uint32_t current = 0;
    for (std::size_t k = 0; k < byKey.size(); ++k) {
        if (k > 0 && keyLess(distinct[byKey[k - 1]], distinct[byKey[k]])) ++current;
        rank[byKey[k]] = current;
    }
    const std::uint32_t top = current;
    for (std::uint32_t& id : rowId) id = order == SortOrder::Ascending ? rank[id] : top - rank[id];
    placeByKey(rowId, static_cast<std::size_t>(top) + 1, newToOld);
}

}  // namespace

std::vector<std::uint32_t> columnOrder(const std::vector<std::string_view>& texts,
                                       SortOrder order) {
    std::vector<std::uint32_t> newToOld;
    if (!orderByWholeNumbers(texts, order, newToOld)) orderByRank(texts, order, newToOld);
    return newToOld;
}

}  // namespace kelvor

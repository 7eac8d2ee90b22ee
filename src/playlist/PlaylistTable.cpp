#include "playlist/PlaylistTable.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <numeric>
#include <system_error>

namespace kelvor {

namespace {

const std::string kNoText;

// A cell's sort key. A number is held as its sign, its integer digits without leading
// zeros and its fraction digits without trailing zeros, so two numbers compare exactly
// whatever their length.
struct SortKey {
    bool number = false;
    bool negative = false;
    std::string_view intDigits;
    std::string_view fracDigits;
    std::string_view text;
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
    if (i != text.size() || (intPart.empty() && fracPart.empty())) return key;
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

unsigned char foldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int compareText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = foldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A total order: numbers first by value, then texts.
bool keyLess(const SortKey& a, const SortKey& b) {
    if (a.number != b.number) return a.number;
    if (!a.number) return compareText(a.text, b.text) < 0;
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
        // value in the span, so never more than 4n + 1 of them.
        std::vector<std::uint32_t> keyOf(n);
        for (std::size_t r = 0; r < n; ++r)
            keyOf[r] = static_cast<std::uint32_t>(offset(values[r]));
        placeByKey(keyOf, static_cast<std::size_t>(span) + 1, newToOld);
        return true;
    }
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
    const std::size_t n = texts.size();
    // Open addressing on the texts' hashes, at most half full.
    std::size_t slotCount = 16;
    while (slotCount < 2 * n) slotCount *= 2;
    constexpr std::uint32_t kEmpty = UINT32_MAX;
    std::vector<std::uint32_t> slots(slotCount, kEmpty);
    std::vector<std::string_view> distinctText;
    std::vector<std::size_t> distinctHash;
    std::vector<std::uint32_t> rowId(n);
    const std::hash<std::string_view> hasher;
    for (std::size_t r = 0; r < n; ++r) {
        const std::size_t h = hasher(texts[r]);
        std::size_t s = h & (slotCount - 1);
        for (;;) {
            const std::uint32_t id = slots[s];
            if (id == kEmpty) {
                slots[s] = static_cast<std::uint32_t>(distinctText.size());
                rowId[r] = slots[s];
                distinctText.push_back(texts[r]);
                distinctHash.push_back(h);
                break;
            }
            if (distinctHash[id] == h && distinctText[id] == texts[r]) {
                rowId[r] = id;
                break;
            }
            s = (s + 1) & (slotCount - 1);
        }
    }
    slots = {};
    distinctHash = {};
    std::vector<SortKey> distinct(distinctText.size());
    for (std::size_t d = 0; d < distinct.size(); ++d) distinct[d] = makeKey(distinctText[d]);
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

void PlaylistTable::reserve(std::int64_t rows) {
    if (rows > 0) rows_.reserve(static_cast<std::size_t>(rows));
}

void PlaylistTable::appendRow(RowCells cells) {
    insertRow(rowCount(), std::move(cells));
}

void PlaylistTable::insertRow(std::int64_t index, RowCells cells) {
    if (index < 0 || index > rowCount()) return;
    const bool wasEmpty = rows_.empty();
    rows_.insert(rows_.begin() + index, Row{std::move(cells), {}});
    if (wasEmpty) {
        currentRow_ = 0;
        currentColumn_ = 0;
        selectedRow_ = 0;
    }
    // Consecutive appends, or inserts that extend the last inserted block, make one entry.
    if (!changes_.empty()) {
        TableChange& last = changes_.back();
        if (last.kind == TableChange::Kind::RowsInserted && index >= last.first &&
            index <= last.first + last.count) {
            ++last.count;
            return;
        }
    }
    TableChange change;
    change.kind = TableChange::Kind::RowsInserted;
    change.first = index;
    change.count = 1;
    changes_.push_back(std::move(change));
}

void PlaylistTable::afterRemoval() {
    const std::int64_t last = rowCount() - 1;  // -1 when empty
    if (currentRow_ > last || currentRow_ < 0) currentRow_ = last;
    if (selectedRow_ > last || selectedRow_ < 0) selectedRow_ = last;
}

void PlaylistTable::removeRow(std::int64_t index) {
    if (!validRow(index)) return;
    rows_.erase(rows_.begin() + index);
    afterRemoval();
    TableChange change;
    change.kind = TableChange::Kind::RowsRemoved;
    change.first = index;
    change.count = 1;
    changes_.push_back(std::move(change));
}

void PlaylistTable::removeRows(const std::vector<std::int64_t>& ascendingIndexes) {
    for (std::size_t k = 0; k < ascendingIndexes.size(); ++k) {
        if (!validRow(ascendingIndexes[k]) ||
            (k > 0 && ascendingIndexes[k] <= ascendingIndexes[k - 1]))
            return;
    }
    if (ascendingIndexes.empty()) return;
    // Compact in one pass.
    std::size_t out = static_cast<std::size_t>(ascendingIndexes.front());
    std::size_t next = 0;
    for (std::size_t in = out; in < rows_.size(); ++in) {
        if (next < ascendingIndexes.size() &&
            static_cast<std::size_t>(ascendingIndexes[next]) == in) {
            ++next;
            continue;
        }
        if (out != in) rows_[out] = std::move(rows_[in]);
        ++out;
    }
    rows_.resize(out);
    afterRemoval();
    // Blocks of neighbouring indexes, bottom block first, so that each entry's indexes
    // still hold when the entries are replayed in order.
    std::size_t end = ascendingIndexes.size();
    while (end > 0) {
        std::size_t begin = end - 1;
        while (begin > 0 && ascendingIndexes[begin - 1] + 1 == ascendingIndexes[begin]) --begin;
        TableChange change;
        change.kind = TableChange::Kind::RowsRemoved;
        change.first = ascendingIndexes[begin];
        change.count = static_cast<std::int64_t>(end - begin);
        changes_.push_back(std::move(change));
        end = begin;
    }
}

void PlaylistTable::moveRow(std::int64_t from, std::int64_t to) {
    if (!validRow(from) || !validRow(to) || from == to) return;
    const auto f = rows_.begin() + from;
    const auto t = rows_.begin() + to;
    if (from < to)
        std::rotate(f, f + 1, t + 1);
    else
        std::rotate(t, f, f + 1);
    TableChange change;
    change.kind = TableChange::Kind::RowMoved;
    change.first = from;
    change.to = to;
    changes_.push_back(std::move(change));
}

void PlaylistTable::clear() {
    rows_.clear();
    rows_.shrink_to_fit();
    currentRow_ = -1;
    selectedRow_ = -1;
    currentColumn_ = 0;
    // Nothing recorded before a reset matters to whoever replays the log.
    changes_.clear();
    TableChange change;
    change.kind = TableChange::Kind::Reset;
    change.count = 0;
    changes_.push_back(std::move(change));
}

const std::string& PlaylistTable::cell(std::int64_t row, int column) const {
    if (!validRow(row) || !validColumn(column)) return kNoText;
    return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

void PlaylistTable::setCell(std::int64_t row, int column, std::string_view text) {
    if (!validRow(row) || !validColumn(column)) return;
    std::string& target =
        rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
    if (target == text) return;
    target.assign(text);
    noteCells(row, column, column);
}

RowCells PlaylistTable::rowCells(std::int64_t row) const {
    if (!validRow(row)) return {};
    return rows_[static_cast<std::size_t>(row)].cells;
}

std::string PlaylistTable::rowText(std::int64_t row) const {
    if (!validRow(row)) return {};
    const RowCells& cells = rows_[static_cast<std::size_t>(row)].cells;
    std::string text = cells[0];
    for (int c = 1; c < kColumnCount; ++c) {
        text += '\t';
        text += cells[static_cast<std::size_t>(c)];
    }
    return text;
}

CellColours PlaylistTable::colours(std::int64_t row, int column) const {
    if (!validRow(row) || !validColumn(column)) return kNormalColours;
    return rows_[static_cast<std::size_t>(row)].colours[static_cast<std::size_t>(column)];
}

void PlaylistTable::setColours(std::int64_t row, int column, CellColours colours) {
    if (!validRow(row) || !validColumn(column)) return;
    CellColours& target =
        rows_[static_cast<std::size_t>(row)].colours[static_cast<std::size_t>(column)];
    if (target == colours) return;
    target = colours;
    noteCells(row, column, column);
}

void PlaylistTable::setBackColour(std::int64_t row, int column, Rgb colour) {
    CellColours c = colours(row, column);
    c.back = colour;
    setColours(row, column, c);
}

void PlaylistTable::setTextColour(std::int64_t row, int column, Rgb colour) {
    CellColours c = colours(row, column);
    c.text = colour;
    setColours(row, column, c);
}

void PlaylistTable::setAllColoursNormal() {
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (CellColours& c : rows_[r].colours) {
            if (c != kNormalColours) {
                c = kNormalColours;
                if (first < 0) first = static_cast<std::int64_t>(r);
                last = static_cast<std::int64_t>(r);
            }
        }
    }
    if (first >= 0) {
        noteCells(first, 0, kColumnCount - 1);
        noteCells(last, 0, kColumnCount - 1);
    }
}

void PlaylistTable::setCurrentRow(std::int64_t row) {
    if (!validRow(row)) return;
    currentRow_ = row;
    selectedRow_ = row;
}

void PlaylistTable::setCurrentColumn(int column) {
    if (validColumn(column)) currentColumn_ = column;
}

void PlaylistTable::setSelectedRow(std::int64_t row) {
    if (validRow(row)) selectedRow_ = row;
}

void PlaylistTable::sort(int column, SortOrder order) {
    if (!validColumn(column) || rows_.size() < 2) return;
    // Row indexes and ranks are held in 32 bits; a table is far smaller than that.
    std::vector<std::string_view> texts(rows_.size());
    for (std::size_t r = 0; r < rows_.size(); ++r)
        texts[r] = rows_[r].cells[static_cast<std::size_t>(column)];
    std::vector<std::uint32_t> newToOld;
    if (!orderByWholeNumbers(texts, order, newToOld)) orderByRank(texts, order, newToOld);
    texts = {};
    applyOrder(newToOld);
}

void PlaylistTable::reorder(const std::vector<std::int64_t>& newToOld) {
    if (newToOld.size() != rows_.size()) return;
    std::vector<bool> seen(rows_.size(), false);
    std::vector<std::uint32_t> order(rows_.size());
    for (std::size_t i = 0; i < newToOld.size(); ++i) {
        const std::int64_t old = newToOld[i];
        if (!validRow(old) || seen[static_cast<std::size_t>(old)]) return;
        seen[static_cast<std::size_t>(old)] = true;
        order[i] = static_cast<std::uint32_t>(old);
    }
    applyOrder(order);
}

void PlaylistTable::applyOrder(const std::vector<std::uint32_t>& newToOld) {
    const std::size_t n = newToOld.size();
    bool identity = true;
    for (std::size_t i = 0; i < n && identity; ++i) identity = newToOld[i] == i;
    if (identity) return;
    TableChange change;
    change.kind = TableChange::Kind::RowsReordered;
    change.oldToNew.resize(n);
    for (std::size_t i = 0; i < n; ++i) change.oldToNew[newToOld[i]] = static_cast<std::int64_t>(i);
    // Each cycle of the permutation in place: every row is moved once (its strings keep
    // their buffers) and one row per cycle waits aside.
    std::vector<bool> placed(n, false);
    for (std::size_t start = 0; start < n; ++start) {
        if (placed[start] || newToOld[start] == start) continue;
        Row waiting = std::move(rows_[start]);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const std::size_t from = newToOld[at];
            if (from == start) {
                rows_[at] = std::move(waiting);
                break;
            }
            rows_[at] = std::move(rows_[from]);
            at = from;
        }
    }
    changes_.push_back(std::move(change));
}

void PlaylistTable::noteCells(std::int64_t row, int firstColumn, int lastColumn) {
    // A forward sweep over the rows (RENUM, recolouring) makes one entry.
    if (!changes_.empty()) {
        TableChange& last = changes_.back();
        if (last.kind == TableChange::Kind::CellsChanged && row >= last.first) {
            last.count = std::max(last.count, row - last.first + 1);
            last.firstColumn = std::min(last.firstColumn, firstColumn);
            last.lastColumn = std::max(last.lastColumn, lastColumn);
            return;
        }
    }
    TableChange change;
    change.kind = TableChange::Kind::CellsChanged;
    change.first = row;
    change.count = 1;
    change.firstColumn = firstColumn;
    change.lastColumn = lastColumn;
    changes_.push_back(std::move(change));
}

std::vector<TableChange> PlaylistTable::takeChanges() {
    std::vector<TableChange> taken = std::move(changes_);
    changes_.clear();
    return taken;
}

}  // namespace kelvor

#include "playlist/PlaylistTable.h"

#include <algorithm>
#include <cstdint>

namespace kelvor {

namespace {

const std::string kNoText;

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
    std::vector<std::uint32_t> newToOld = columnOrder(texts, order, encodingOf(column));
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

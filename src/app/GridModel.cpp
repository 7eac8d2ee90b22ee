#include "app/GridModel.h"

#include <QColor>
#include <QFile>

#include <iterator>

#include "app/Texts.h"

namespace kelvor {

namespace {

// A removal of rows scattered over the table comes as one block per run of removed
// rows. The view pays for each removal in proportion to the row count, so from this
// many blocks on the whole stretch they cover goes at once and the rows kept within it
// come back in one insertion.
constexpr std::size_t kManyRemovals = 16;

QColor toQColor(Rgb rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

}  // namespace

QString GridModel::displayText(std::string_view cell, int column) {
    // The tag texts are UTF-8; the category and the path are names from the file
    // system.
    if (column == kArtist || column == kTitle)
        return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
    return QFile::decodeName(QByteArray(cell.data(), static_cast<qsizetype>(cell.size())));
}

Qt::Alignment GridModel::alignmentOf(std::string_view cell, int column) const {
    if (column >= 0 && column < kColumns && leftAligned_[column]) {
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
    // The grid's own rule: a number to the right, any other text to the left.
    const bool number =
        !cell.empty() && cell.find_first_not_of("0123456789") == std::string_view::npos;
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void GridModel::setColumnLeftAligned(int column, bool left) {
    if (column < 0 || column >= kColumns || leftAligned_[column] == left) return;
    leftAligned_[column] = left;
    if (shownRows_ > 0) {
        emit dataChanged(index(0, column), index(shownRows_ - 1, column), {Qt::TextAlignmentRole});
    }
}

void GridModel::setTable(PlaylistTable* table) {
    beginResetModel();
    table_ = table;
    if (table_) table_->takeChanges();
    shownRows_ = table_ ? static_cast<int>(table_->rowCount()) : 0;
    endResetModel();
}

void GridModel::applyChanges() {
    if (!table_) return;
    log_ = table_->takeChanges();
    for (std::size_t k = 0; k < log_.size();) {
        if (const std::size_t end = scatteredRemovalEnd(k); end > k) {
            replayScatteredRemoval(k, end);
            k = end;
        } else {
            replay(k++);
        }
    }
    log_.clear();
    step_ = 0;
    // A log that does not add up (it never should) is made good by one reset.
    if (shownRows_ != table_->rowCount()) {
        beginResetModel();
        shownRows_ = static_cast<int>(table_->rowCount());
        endResetModel();
    }
}

// Change k is announced with the rows as they were before it (step_ = k) and finished
// with the rows as they are after it (step_ = k + 1), so that what the model shows
// between the two signals is the table at that point of the command.
void GridModel::replay(std::size_t k) {
    const TableChange& c = log_[k];
    step_ = k;
    const int first = static_cast<int>(c.first);
    const int count = static_cast<int>(c.count);
    switch (c.kind) {
        case TableChange::Kind::RowsInserted:
            if (count <= 0 || first < 0 || first > shownRows_) break;
            beginInsertRows({}, first, first + count - 1);
            shownRows_ += count;
            step_ = k + 1;
            endInsertRows();
            break;
        case TableChange::Kind::RowsRemoved:
            if (count <= 0 || first < 0 || first + count > shownRows_) break;
            beginRemoveRows({}, first, first + count - 1);
            shownRows_ -= count;
            step_ = k + 1;
            endRemoveRows();
            break;
        case TableChange::Kind::RowMoved: {
            const int to = static_cast<int>(c.to);
            if (first == to || first < 0 || to < 0 || first >= shownRows_ || to >= shownRows_)
                break;
            // Qt names the row the moved one goes before, counted before the move.
            beginMoveRows({}, first, first, {}, to > first ? to + 1 : to);
            step_ = k + 1;
            endMoveRows();
            break;
        }
        case TableChange::Kind::RowsReordered: {
            if (static_cast<int>(c.oldToNew.size()) != shownRows_) break;
            emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
            const QModelIndexList from = persistentIndexList();
            QModelIndexList to;
            to.reserve(from.size());
            for (const QModelIndex& old : from) {
                const std::int64_t row = c.oldToNew[static_cast<std::size_t>(old.row())];
                to.append(index(static_cast<int>(row), old.column()));
            }
            changePersistentIndexList(from, to);
            step_ = k + 1;
            emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
            break;
        }
        case TableChange::Kind::CellsChanged: {
            step_ = k + 1;
            const int last = std::min(first + count, shownRows_) - 1;
            if (first < 0 || last < first) break;
            emit dataChanged(index(first, c.firstColumn), index(last, c.lastColumn));
            break;
        }
        case TableChange::Kind::Reset:
            beginResetModel();
            shownRows_ = count;
            step_ = k + 1;
            endResetModel();
            break;
    }
    step_ = k + 1;
}

std::size_t GridModel::scatteredRemovalEnd(std::size_t k) const {
    auto isRemoval = [this](std::size_t i) {
        const TableChange& c = log_[i];
        return c.kind == TableChange::Kind::RowsRemoved && c.count > 0 && c.first >= 0;
    };
    if (!isRemoval(k)) return k;
    std::size_t end = k + 1;
    while (end < log_.size() && isRemoval(end) &&
           log_[end].first + log_[end].count <= log_[end - 1].first)
        ++end;
    return end - k >= kManyRemovals ? end : k;
}

void GridModel::replayScatteredRemoval(std::size_t k, std::size_t end) {
    // Every block lies above the ones removed before it, so all are in the rows as they
    // were before the first.
    const TableChange& bottom = log_[k];
    const TableChange& top = log_[end - 1];
    const std::int64_t lo = top.first;
    const std::int64_t hi = bottom.first + bottom.count - 1;
    if (hi >= shownRows_) {
        for (std::size_t i = k; i < end; ++i) replay(i);
        return;
    }
    std::int64_t removed = 0;
    for (std::size_t i = k; i < end; ++i) removed += log_[i].count;
    const int span = static_cast<int>(hi - lo + 1);
    const int kept = span - static_cast<int>(removed);
    const int first = static_cast<int>(lo);

    step_ = k;
    beginRemoveRows({}, first, first + span - 1);
    shownRows_ -= span;
    step_ = end;
    gapAt_ = first;
    gapRows_ = kept;
    endRemoveRows();
    if (kept > 0) {
        beginInsertRows({}, first, first + kept - 1);
        shownRows_ += kept;
        gapRows_ = 0;
        endInsertRows();
    }
    gapRows_ = 0;
}

std::int64_t GridModel::tableRow(int row) const {
    std::int64_t r = row;
    if (gapRows_ > 0 && r >= gapAt_) r += gapRows_;
    for (std::size_t k = step_; k < log_.size() && r >= 0; ++k) {
        const TableChange& c = log_[k];
        switch (c.kind) {
            case TableChange::Kind::RowsInserted:
                if (r >= c.first) r += c.count;
                break;
            case TableChange::Kind::RowsRemoved:
                if (r >= c.first + c.count)
                    r -= c.count;
                else if (r >= c.first)
                    r = -1;
                break;
            case TableChange::Kind::RowMoved:
                if (r == c.first)
                    r = c.to;
                else if (c.first < c.to && r > c.first && r <= c.to)
                    --r;
                else if (c.to < c.first && r >= c.to && r < c.first)
                    ++r;
                break;
            case TableChange::Kind::RowsReordered:
                r = r < static_cast<std::int64_t>(c.oldToNew.size())
                        ? c.oldToNew[static_cast<std::size_t>(r)]
                        : -1;
                break;
            case TableChange::Kind::CellsChanged:
                break;
            case TableChange::Kind::Reset:
                r = -1;
                break;
        }
    }
    return r;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!table_ || !index.isValid()) return {};
    const std::int64_t row = tableRow(index.row());
    if (row < 0 || row >= table_->rowCount()) return {};
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return displayText(table_->cell(row, column), column);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignmentOf(table_->cell(row, column), column));
        case Qt::BackgroundRole:
            return toQColor(table_->colours(row, column).back);
        case Qt::ForegroundRole:
            return toQColor(table_->colours(row, column).text);
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static_assert(std::size(kGridColumnNames) == kColumns);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumns)
        return QString::fromLatin1(kGridColumnNames[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace kelvor

#include "app/GridModel.h"

#include <QColor>

namespace kelvor {

namespace {

QColor toQColor(Rgb rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

}  // namespace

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
    for (std::size_t k = 0; k < log_.size(); ++k) replay(k);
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

std::int64_t GridModel::tableRow(int row) const {
    std::int64_t r = row;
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
            return QString::fromStdString(table_->cell(row, column));
        case Qt::BackgroundRole:
            return toQColor(table_->colours(row, column).back);
        case Qt::ForegroundRole:
            return toQColor(table_->colours(row, column).text);
        default:
            return {};
    }
}

}  // namespace kelvor

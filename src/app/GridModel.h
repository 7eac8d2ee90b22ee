#pragma once

#include <QAbstractTableModel>

#include "playlist/PlaylistTable.h"

namespace kelvor {

// The playlist grid's five columns: Category, Artist, Title, and the hidden FilePath
// and OrderNumber. The view shows no headers. The model shows a PlaylistTable; after
// each command the window calls applyChanges(), which turns the table's change log into
// the matching row notifications, so the view keeps its scroll position and current cell.
class GridModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kColumns = kColumnCount;
    using QAbstractTableModel::QAbstractTableModel;

    // Shows `table` (nullptr: nothing) with one reset; its pending changes are dropped.
    void setTable(PlaylistTable* table);
    PlaylistTable* table() const { return table_; }
    // Drains the table's change log: inserts, removals and moves of rows, a layout change
    // with the persistent indexes carried along for a reorder, dataChanged for changed
    // cells, and a model reset only where the table was cleared.
    void applyChanges();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    void replay(std::size_t k);
    // The table row that the model's row `row` shows at the current step of a replay:
    // the changes not yet announced carry it to where it is now; -1 when it is gone.
    std::int64_t tableRow(int row) const;

    PlaylistTable* table_ = nullptr;
    int shownRows_ = 0;             // the row count the view knows, while a log is replayed
    std::vector<TableChange> log_;  // the log being replayed
    std::size_t step_ = 0;          // the first change of log_ not yet announced
};

}  // namespace kelvor

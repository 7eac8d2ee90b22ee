#pragma once

#include <QAbstractTableModel>

#include <array>
#include <string>
#include <string_view>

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

    // Columns set to left, vertically centred; until then a column follows the grid's
    // default: whole numbers to the right, other texts to the left.
    void setColumnLeftAligned(int column, bool left);

    // What a cell shows: Artist and Title as UTF-8, the other columns as names from the
    // file system.
    static QString displayText(std::string_view cell, int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The column names, which the view does not show but a screen reader reads.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    Qt::Alignment alignmentOf(std::string_view cell, int column) const;
    void replay(std::size_t k);
    // The end of a run of at least kManyRemovals removal blocks that starts at change
    // k, each block wholly above the one before (as a removal of scattered rows logs
    // them); k itself when there is none.
    std::size_t scatteredRemovalEnd(std::size_t k) const;
    // Announces the run of removals k .. end - 1 as two notifications.
    void replayScatteredRemoval(std::size_t k, std::size_t end);
    // The table row that the model's row `row` shows at the current step of a replay:
    // the changes not yet announced carry it to where it is now; -1 when it is gone.
    std::int64_t tableRow(int row) const;

    PlaylistTable* table_ = nullptr;
    std::array<bool, kColumns> leftAligned_{};
    int shownRows_ = 0;             // the row count the view knows, while a log is replayed
    std::vector<TableChange> log_;  // the log being replayed
    std::size_t step_ = 0;          // the first change of log_ not yet announced
    // While a scattered removal is announced: shown rows from gapAt_ on show the table
    // rows gapRows_ further down.
    int gapAt_ = 0;
    int gapRows_ = 0;
};

}  // namespace kelvor

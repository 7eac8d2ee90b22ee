#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "playlist/ColumnOrder.h"
#include "playlist/TextStore.h"
#include "text/CaseFold.h"

namespace kelvor {

// The five columns of a playlist row. FilePath and OrderNumber are hidden on screen.
inline constexpr int kColumnCount = 5;
inline constexpr int kCategory = 0;
inline constexpr int kArtist = 1;
inline constexpr int kTitle = 2;
inline constexpr int kFilePath = 3;
inline constexpr int kOrderNumber = 4;

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kRed = 0xFF0000;

struct CellColours {
    Rgb back = kBlack;
    Rgb text = kWhite;
    bool operator==(const CellColours&) const = default;
};
inline constexpr CellColours kNormalColours{kBlack, kWhite};
inline constexpr CellColours kHighlightColours{kWhite, kRed};

// A row's playing time when no one read it for the row (a row's time is otherwise its
// seconds, or -1 when its file gave none).
inline constexpr std::int64_t kSecondsNotRead = -2;

// The five cell texts of one row, in column order. A cell may hold any byte, TAB
// included, so a row always travels as its cells and never as one joined text.
using RowCells = std::array<std::string, kColumnCount>;

// One entry of the table's change log: what one operation did, in the row indexes
// that held at the moment it ran. Replaying the entries in order, starting from the
// table as it was at the last drain, gives the table as it is.
struct TableChange {
    enum class Kind {
        RowsInserted,   // rows first .. first+count-1 are new
        RowsRemoved,    // rows first .. first+count-1 (as they were) are gone
        RowMoved,       // row `first` now stands at index `to`; rows between shift by one
        RowsReordered,  // same rows, new order: row r now stands at oldToNew[r]
        CellsChanged,   // texts or colours of rows first .. first+count-1 changed, in
                        // columns firstColumn .. lastColumn
        Reset,          // everything changed; `count` rows afterwards
    };
    Kind kind = Kind::Reset;
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::int64_t to = 0;
    int firstColumn = 0;
    int lastColumn = kColumnCount - 1;
    std::vector<std::int64_t> oldToNew;
};

// The playlist grid: rows of five cell texts with a back and a text colour per cell and
// a playing time that is never shown, a current row and column, and a selected row. Row indexes
// count from 0; a current or selected row of -1 means none (only so when the table is empty).
// Operations given an index out of range change nothing.
class PlaylistTable {
  public:
    PlaylistTable() = default;
    // A copy has texts of its own.
    PlaylistTable(const PlaylistTable& other);
    PlaylistTable& operator=(const PlaylistTable& other);
    PlaylistTable(PlaylistTable&&) noexcept = default;
    PlaylistTable& operator=(PlaylistTable&&) noexcept = default;
    ~PlaylistTable() = default;

    std::int64_t rowCount() const { return static_cast<std::int64_t>(rows_.size()); }
    static constexpr int columnCount() { return kColumnCount; }

    // Makes room for `rows` rows in all.
    void reserve(std::int64_t rows);
    // The new row is last and has the normal colours; `seconds` is its playing time
    // (-1: its file gives none; kSecondsNotRead: not read).
    void appendRow(const RowCells& cells, std::int64_t seconds = kSecondsNotRead);
    // The rows from `index` on move down by one; `index` equal to the row count appends.
    // The new row has the normal colours.
    void insertRow(std::int64_t index, const RowCells& cells,
                   std::int64_t seconds = kSecondsNotRead);
    // The rows below move up by one. The current row keeps its index when that row
    // still exists, else it moves to the last row (none when the table is now empty);
    // the selected row follows the same rule.
    void removeRow(std::int64_t index);
    // Removes the rows at the given indexes (ascending, no repeats) in one pass, with
    // the same rule for the current and selected row as removeRow.
    void removeRows(const std::vector<std::int64_t>& ascendingIndexes);
    // Takes the row at `from` out and puts it back so that it stands at index `to`;
    // texts and colours travel with it. The current and selected row keep their index.
    void moveRow(std::int64_t from, std::int64_t to);
    // Every row removed, current and selected row none.
    void clear();

    // A row entering an empty table makes row 0 current (column 0), as a grid always
    // has a current cell while it has rows. Otherwise inserts keep the current and the
    // selected row's index.

    // A view of the cell's text; it holds until the table's texts or rows next change
    // (a change of colours, current or selected row, or order keeps it).
    std::string_view cell(std::int64_t row, int column) const;
    void setCell(std::int64_t row, int column, std::string_view text);
    RowCells rowCells(std::int64_t row) const;
    // Every Category text that some row has, once, with how many rows have it; the
    // views hold as cell() views do.
    std::vector<std::pair<std::string_view, std::int64_t>> categoryCounts() const;
    // Per row, a number for its Category text: two rows share a number exactly when
    // their Category texts are the same.
    std::vector<std::uint32_t> categoryNumbers() const;
    // The five cells joined by TAB; only a display form, never split back.
    std::string rowText(std::int64_t row) const;

    // The row's playing time in whole seconds, as whoever added the row read it: -1 when
    // the file gave none, kSecondsNotRead when no one read it (and for a row not
    // there). It travels with its row and is never shown.
    std::int64_t seconds(std::int64_t row) const;
    void setSeconds(std::int64_t row, std::int64_t seconds);

    CellColours colours(std::int64_t row, int column) const;
    void setColours(std::int64_t row, int column, CellColours colours);
    void setBackColour(std::int64_t row, int column, Rgb colour);
    void setTextColour(std::int64_t row, int column, Rgb colour);
    // Every cell of every row back to the normal colours.
    void setAllColoursNormal();

    std::int64_t currentRow() const { return currentRow_; }
    int currentColumn() const { return currentColumn_; }
    // Also makes the row the whole selection.
    void setCurrentRow(std::int64_t row);
    void setCurrentColumn(int column);
    std::int64_t selectedRow() const { return selectedRow_; }
    void setSelectedRow(std::int64_t row);

    // Stable sort of all rows by one column, in the order columnOrder gives its cells
    // (every cell is UTF-8 text). Colours travel with their rows; the current and
    // selected row keep their index.
    void sort(int column, SortOrder order);
    // Puts the rows in a new order: new row i is old row newToOld[i] (a permutation of
    // 0 .. rowCount-1; anything else changes nothing). Colours travel with their rows.
    void reorder(const std::vector<std::int64_t>& newToOld);

    // What changed since the last drain, oldest first.
    const std::vector<TableChange>& changes() const { return changes_; }
    std::vector<TableChange> takeChanges();

  private:
    // A row's texts: Category as an index into the table's names (a playlist repeats a
    // few), OrderNumber inside the row when it is short (so renumbering allocates
    // nothing), the other texts back to back in the table's text store, colours as
    // indexes into the table's palette. The 32-bit lengths and category and the 16-bit
    // colours keep a row small: window_build_bench's BM_WindowBuild holds the build
    // under 200 bytes a song (bytes_per_song).
    static constexpr std::uint8_t kLongNumber = 0xFF;
    static constexpr std::size_t kShortNumber = 7;
    enum Part { kArtistPart, kTitlePart, kPathPart, kNumberPart, kPartCount };
    struct Row {
        const char* text = nullptr;  // Artist, Title, FilePath, a long OrderNumber
        std::array<std::uint32_t, kPartCount> length{};
        std::uint32_t category = 0;
        std::array<std::uint16_t, kColumnCount> colour{};
        std::uint8_t numberLength = 0;  // kLongNumber: the number is the text's last part
        std::array<char, kShortNumber> number{};
        std::int64_t seconds = kSecondsNotRead;
    };
    Row makeRow(const RowCells& cells, std::int64_t seconds);
    std::size_t textBytes(const Row& row) const;
    // Writes the row's parts anew, `replaced` taking the place of part `part`.
    void rewrite(Row& row, int part, std::string_view replaced);
    void compactIfWasteful();
    // Copies every row's texts into a new store.
    void compact();
    std::uint32_t nameIndex(std::string_view name);
    std::uint16_t colourIndex(CellColours colours);
    void resetStores();
    bool validRow(std::int64_t row) const { return row >= 0 && row < rowCount(); }
    static bool validColumn(int column) { return column >= 0 && column < kColumnCount; }
    void afterRemoval();
    void noteCells(std::int64_t row, int firstColumn, int lastColumn);
    void applyOrder(const std::vector<std::uint32_t>& newToOld);

    std::vector<Row> rows_;
    TextStore store_;
    std::deque<std::string> names_;  // a deque, so views of its names hold as it grows
    std::unordered_map<std::string_view, std::uint32_t> nameIndexes_;
    std::vector<CellColours> palette_{kNormalColours};
    std::unordered_map<std::uint64_t, std::uint16_t> paletteIndexes_;  // but the normal pair
    std::int64_t currentRow_ = -1;
    int currentColumn_ = 0;
    std::int64_t selectedRow_ = -1;
    std::vector<TableChange> changes_;
};

}  // namespace kelvor

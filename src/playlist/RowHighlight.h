#pragma once

#include <cstdint>

#include "playlist/Playlist.h"

namespace kelvor {

// Makes `row` current and gives its visible cells the highlight; column 2 ends current.
void HILITEROW(Playlist& playlist, std::int64_t row);

// The current row's visible cells back to the normal colours and lblCAT emptied;
// nothing at all on an empty table.
void UNHILITEROW(Playlist& playlist);

// The reactions to the user's own moves in the grid. The program's own changes of the
// current cell never call them.

// The user is about to leave the current cell.
void LeaveCell(Playlist& playlist);

// The user has entered the table's selected row: highlight it, take SelectedRow from
// its OrderNumber and show its category's count in lblCAT (the lowest slot whose name
// equals the row's Category wins; lblCAT keeps its text when none does).
void EnterCell(Playlist& playlist, const SlotNames& slotNames);

// A key of the user's that makes (row, column) the current cell: when that is another
// cell than the current one, LeaveCell, the move, then EnterCell; a key that stays on
// the current cell does nothing. Out-of-range cells do nothing.
void userEntersCell(Playlist& playlist, const SlotNames& slotNames, std::int64_t row, int column);

// A click of the user's on (row, column). On another cell than the current one it is
// userEntersCell. On the current cell (after a build the current cell is row 0, column
// 0, with no row highlighted) it runs LeaveCell and EnterCell when its row does not
// carry the highlight, so the click is never lost; otherwise it does nothing.
void userClicksCell(Playlist& playlist, const SlotNames& slotNames, std::int64_t row, int column);

}  // namespace kelvor

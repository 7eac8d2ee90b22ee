/*
 * Asks first, then resets the table and the labels, selection and marks kept beside it, so that a
 * No leaves them as they were.
 */
#include "playlist/Clearing.h"

#include "playlist/SlotNames.h"
#include "playlist/Sorting.h"

namespace kelvor {

std::optional<std::string> cmdCLEAR_Click(Playlist& playlist, Library& library,
                                          std::int64_t LibraryTotal, Prompts& prompts) {
    if (!prompts.askYesNo(kAreYouSure, kClearQuestionTitle)) return std::nullopt;
    if (playlist.PlaylistSorted) cmdPL_Click(playlist, slotNamesOf(library), kNoOrderButton);
    playlist.table.clear();
    playlist.lblGRIDText = kEmptyPlaylist;
    // The table's clear() resets only its own row indexes; this one lives beside it.
    playlist.SelectedRow = -1;
    RESETZIKLIST(library);
    playlist.lblCATText.clear();
    playlist.lblGRIDRed = false;
    return playlistCaption(LibraryTotal, kNoPlayList);
}

}  // namespace kelvor

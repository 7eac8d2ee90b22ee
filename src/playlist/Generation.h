#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "library/Library.h"
#include "platform/BusyPointer.h"
#include "platform/Prompts.h"
#include "platform/RandomSource.h"
#include "playlist/Playlist.h"
#include "playlist/TrackReader.h"

namespace kelvor {

// Builds the playlist (the Click of cmdMAKEPL): with the busy pointer shown, the table
// back in its own order, no row highlighted and the random source reseeded, draws
// quotas[i] songs from slot i for every slot in order, preferring songs not marked as
// drawn, marks each, and appends its row (slot name, Artist, Title, path, row count),
// Artist and Title as makeRowTexts makes them.
// Then both text columns left, the count label, KILLTWIN with `dupesMode` (the value
// of chkDUPES) and SelectedRow -1. A song whose reading or row throws costs a message
// (its file name, kBuildErrorTitle) and no row, stays marked and counts toward its
// quota; the build goes on. A slot without songs is passed over.
//
// With `newRounds` (the window never sets it), a draw that finds every song of its slot
// marked starts a new round there first: the marks go, but for the songs this build has
// drawn from the slot, so the draw goes on with songs not drawn lately and never takes a
// song twice while the slot has another.
void cmdMAKEPL_Click(Playlist& playlist, Library& library,
                     const std::array<std::int64_t, kSlotCount>& quotas, int dupesMode,
                     Prompts& prompts, RandomSource& random, BusyPointer& busy,
                     const TrackReader& readTrack = trackReaderOf(ReaderKind::Full),
                     bool newRounds = false);

}  // namespace kelvor

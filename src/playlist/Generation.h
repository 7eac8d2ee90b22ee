#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "library/Library.h"
#include "platform/BusyPointer.h"
#include "platform/Prompts.h"
#include "platform/RandomSource.h"
#include "playlist/KILLTWIN.h"
#include "playlist/Playlist.h"
#include "playlist/TrackReader.h"

namespace kelvor {

// What a build draws with, beside the playlist it fills and the library it draws from.
struct BuildContext {
    const std::array<std::int64_t, kSlotCount>& quotas;  // songs to draw per slot
    Prompts& prompts;
    RandomSource& random;
    BusyPointer& busy;
    TwinsBy twins = TwinsBy::FilePath;  // TwinsBy::Artist with "NO Dupes"
    TrackReader readTrack = trackReaderOf(ReaderKind::Full);
    // The window never sets it; the command line does with a drawn history.
    bool newRounds = false;
    // With newRounds: draw again for each song whose row would be a twin.
    bool refill = false;
    // The threads that read the drawn songs ahead of the rows (0: the build's own thread
    // reads each in turn); what a user sees is the same either way.
    unsigned songReaders = kSongReaders;
    // Called on the build's thread for each drawn song as its read is used, before its row
    // or its message.
    std::function<void()> songRead = {};
    // The command line's quotas in time: per slot, the playing time in seconds to draw,
    // or -1 where `quotas` counts the songs. Null: every quota counts songs.
    const std::array<std::int64_t, kSlotCount>* seconds = nullptr;
    // Where given, per slot, the songs a quota in time passed over for want of a
    // playing time.
    std::array<std::int64_t, kSlotCount>* withoutTime = nullptr;
};

// Builds the playlist (the Click of cmdMAKEPL): with the busy pointer shown, the table
// back in its own order, no row highlighted and the random source reseeded, draws
// quotas[i] songs from slot i for every slot in order, preferring songs not marked as
// drawn, marks each, and appends its row (slot name, Artist, Title, path, row count),
// Artist and Title as makeRowTexts makes them.
// Then both text columns left, the count label, KILLTWIN with `twins` and SelectedRow
// -1. A song whose reading or row throws costs a message (its file name,
// kBuildErrorTitle) and no row, stays marked and counts toward its quota; the build
// goes on. A slot without songs is passed over. The marks, and so the draws, never
// depend on what a song's file holds: the songs are drawn ahead of their rows and read
// side by side, each row and message taken in the order of the draws.
//
// A slot with a quota in time draws as a count does, but never takes a song twice in one
// build: songs until their playing times reach the target, the song that crosses it kept
// only when that brings the total nearer (a tie stays below), or until no song is left
// to draw. A song whose file gives no playing time is passed over: no row, no mark,
// counted in `withoutTime`; so is the crossing song left out. A song whose reading
// throws costs its message as above, stays marked and adds no time. Since each draw
// hangs on the last song's time, such a slot's songs are read one after another.
//
// With `newRounds`, each slot is drawn round by round and a song counts as drawn (is
// marked) only when its row stays: a song whose row KILLTWIN would remove gets no row
// and no mark (with `refill`, another is drawn in its place, until the quota holds or no
// song is left to draw). A draw that finds every song of its slot marked starts a new
// round there first: every mark goes, and the songs this build has drawn from the slot
// stay out of the rest of its draw, so no song is taken twice in one build and none of
// the old round's songs is marked in the new one. The slot's draw stops when no song is
// left that is neither marked nor drawn in this build. Each new round adds one to the
// slot's `rounds`.
void cmdMAKEPL_Click(Playlist& playlist, Library& library, const BuildContext& context);

}  // namespace kelvor

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Paths.h"
#include "platform/WorkPool.h"
#include "tags/IDTAG.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// Reads what a song's audio file at `path` says about itself. `entry` is what the
// existence check (openVisibleEntry) has just found there, with the file open when it
// could be opened, so the reader asks the file system no second time and may take the
// open file; nullptr when no check was made (the build), and the reader's own open
// tells whether a file is there. The build and the load take one of these, the one
// trackReaderOf(readerKindSetting(folder)) gives unless a test gives another. A reader
// may throw: the build catches it per song. Songs are read side by side (SongReads), so
// a reader is called from several threads at once and must keep no state of its own
// that two calls share.
using TrackReader = std::function<TrackInfo(const std::string& path, OpenedEntry* entry)>;

// The threads that read the songs of a build, a load or `kelvor info` ahead of the one
// thread that uses them. A cold read waits on the disk, not on a processor, so the
// count is the reads a disk is kept busy with, whatever the cores (bench/build_bench
// Cold, bench/load_command_bench Cold); 0 reads every song on the using thread alone.
inline constexpr unsigned kSongReaders = 16;
// The songs read, or being read, ahead of the one whose result is used next: enough
// to keep every reader busy while the user of the results works, few enough that what
// waits costs nothing beside the table.
inline constexpr std::size_t kSongsAhead = 4 * kSongReaders;

// The reads of one command: a pool of `readers` threads and the queue of its results,
// taken in the order their jobs were submitted. Its threads end with it, so no read
// outlives the command that asked for it.
template <class Result>
class SongReads {
  public:
    explicit SongReads(unsigned readers) : pool_(readers), queue_(pool_, kSongsAhead) {}
    // No job may be submitted while the queue is full: take the oldest result first.
    bool full() const { return queue_.full(); }
    bool empty() const { return queue_.empty(); }
    template <class F>
    void submit(F&& job) {
        queue_.submit(std::forward<F>(job));
    }
    // The oldest result not taken; a job that threw throws here.
    Result take() { return queue_.take(); }

  private:
    WorkPool pool_;
    WorkPool::InOrder<Result> queue_;  // ends before the pool, which joins its threads
};

// The reader that autodj.ini in programFolder chooses: the classic one when section
// [kelvor], key reader, says "classic" (ASCII case aside, blanks around it trimmed);
// the full one for any other value, no value, or no file. Read afresh at every call,
// so the window and each command take the choice as it stands when they read songs.
ReaderKind readerKindSetting(const std::string& programFolder);

// readTrackInfo(kind) on the file at `path`: anything but a file gives the empty record.
TrackInfo readTrackFromFile(const std::string& path, OpenedEntry* entry, ReaderKind kind);

// readTrackFromFile with `kind` as a TrackReader.
TrackReader trackReaderOf(ReaderKind kind);

// The seconds of a track reader's playing-time text: "SS", "MM:SS" or "H:MM:SS" (each
// part decimal digits). nullopt for anything else, the empty text included.
std::optional<std::int64_t> secondsOfDuration(std::string_view duration);

// The playing time of a track in whole seconds, -1 when the reader found none.
std::int64_t secondsOfTrack(const TrackInfo& info);

}  // namespace kelvor

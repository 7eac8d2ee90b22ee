#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "history/HistoryFile.h"
#include "library/Library.h"
#include "platform/File.h"
#include "platform/PathExists.h"

namespace kelvor {

// A history of drawn songs laid over a scanned library, so a build prefers the songs not
// drawn before, one round of each category after another.
class DrawnHistory {
  public:
    // Over the library as it is scanned now, which must outlive the history and keep its
    // songs (the marks may change).
    explicit DrawnHistory(const Library& library,
                          PathsStillThere stillThere = pathExistsByFolder());
    DrawnHistory(DrawnHistory&&) noexcept;
    DrawnHistory& operator=(DrawnHistory&&) noexcept;
    ~DrawnHistory();

    // The next path of the history, in the file's order. A path of a song of the library
    // is drawn; any other stays in the history while `stillThere` says a file is still
    // at it (left out of this scan, by a filter or an unmounted folder), and is dropped
    // when the file is gone. `stillThere` is asked about many paths at a time, in their
    // order, and about the last of them when markDrawn runs.
    //
    // A line that names a category (or a path under a category's folder) whose folder
    // holds no song in this scan stays as it is, so a folder missing for one run keeps its
    // category's rounds; emptyCategories() names them. A path that is no song of the
    // library but whose category and path within the category's folder are one (a moved
    // library) is that song.
    void take(std::string_view path);
    // A round line gives its category's completed rounds to every slot of that name at
    // markDrawn; one that names no slot of this scan is written back as it is.
    void take(const HistoryLine& line);

    // The slots with a folder value whose folder held no song in this scan, as their
    // category names.
    std::vector<std::string> emptyCategories(const Library& library) const;

    // Marks, as a build marks what it draws, every song whose path was taken, and gives
    // each slot the rounds the history holds for it. Then every slot whose songs are now
    // all marked starts a new round: its marks are cleared, so its paths leave the
    // history at the next write, and its rounds go up by one. Marks already set stay.
    void markDrawn(Library& library);

    // The history to write after the build: the path of every marked song (once, when
    // two slots hold it), slot by slot in list order, then the paths taken that named no
    // song and are still there.
    HistoryPaths afterBuild(const Library& library) const;
    // Replaces the file at `path` with that history, atomically, written a piece at a
    // time rather than held whole.
    FileStatus writeAfterBuild(const std::string& path, const Library& library,
                               const ReplaceOptions& options = {},
                               FileWriter& writer = FileWriter::posix()) const;

  private:
    void check();

    class SongIndex;
    std::unique_ptr<SongIndex> index_;
    PathsStillThere stillThere_;
    std::vector<std::uint64_t> drawn_;  // a bit per song in slot order: the history names it
    std::string unchecked_;             // paths of no song not asked about yet, back to back
    std::vector<std::size_t> uncheckedEnds_;
    std::vector<std::pair<std::string, std::string>> uncheckedCategory_;  // category, relative
    HistoryPaths kept_;  // paths of no song that are still there
    std::vector<std::pair<std::string, std::string>> keptCategory_;  // per kept path
    // Per slot: the category a line names it by (its folder value's name), and its
    // folder with a '/' at the end; empty without a folder value.
    std::vector<std::string> categories_, roots_;
    const Library* library_ = nullptr;
    std::vector<std::int64_t> rounds_;  // per slot, as the history gives them
    // Rounds of categories that no slot is named after in this scan.
    std::vector<std::pair<std::string, std::int64_t>> keptRounds_;
};

// One build with the history file at `path`: reads it (a missing file is an empty
// history), marks what it holds, runs `build`, and writes what afterBuild gives in its
// place, atomically. A file that cannot be read or is damaged stops everything before
// the build: nothing is built, the file is left as it is, and the message is one line
// naming the path and the reason; so does a failed write, after the build.
struct HistoryOutcome {
    bool ok = false;
    std::string message;
    // One line per category whose folder held no song, its history kept as it is.
    std::vector<std::string> notes;
    FileStatus writeFailed;  // the write after the build failed (`message` is its message)
};
//
// `make` and `history --reset` both read and write a history through it, each under the
// history's lock (HistoryLock), taken before and released after.
HistoryOutcome buildWithHistory(const std::string& path, Library& library,
                                const std::function<void()>& build,
                                const PathsStillThere& stillThere = pathExistsByFolder(),
                                const ReplaceOptions& options = {},
                                FileWriter& writer = FileWriter::posix());

// The history at `path` laid over the library as buildWithHistory lays it before the
// build (marks and rounds, a full slot on its new round, the notes of folders without
// songs), without writing anything: for showing it.
HistoryOutcome readWithHistory(const std::string& path, Library& library,
                               const PathsStillThere& stillThere = pathExistsByFolder());

}  // namespace kelvor

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"

namespace kelvor {

// The file of the songs drawn so far: a first line naming the format and its version,
// then one path per line, LF after each. A path goes in as its bytes when they are UTF-8
// and hold neither a line break nor a backslash; otherwise each backslash is written
// "\\", each LF "\n", each CR "\r" and each byte outside a UTF-8 sequence "\xHH" (two
// hex digits, written upper-case), so every path the file system can give comes back byte for
// byte and no path ever spans two lines.
//
// Version 2, the one written, puts a song's category and its path within the category's
// folder before its full path: "CATEGORY<TAB>PATH<TAB>FULL PATH", a TAB in any of them
// written "\t", so a moved library keeps its history. A line of a full path alone stands
// for a file of no category, as every line of version 1 does. The reader takes both
// versions, CR LF line ends, a byte-order mark and blank lines.
inline constexpr std::string_view kHistoryFirstLine = "kelvor drawn history 2";
inline constexpr std::string_view kHistoryFirstLineV1 = "kelvor drawn history 1";
// Version 2 also tells the rounds a category has completed (every song of it drawn):
// "CATEGORY<TAB>rounds N", one line per category that has completed any, written before
// the songs' lines.
inline constexpr std::string_view kHistoryRoundsWord = "rounds ";

// One line of a history: the full path, and the category and the path within its folder
// where the line names them (empty otherwise). Views that last for the call they are
// given to.
struct HistoryLine {
    std::string_view path;
    std::string_view category;
    std::string_view relative;
    // A round line's count, with its category and no path; -1 for a song's line.
    std::int64_t rounds = -1;
};

// Appends the round line of `category` (rounds >= 1), its LF included; false, and
// nothing appended, for a name whose line would pass kHistoryLineCap.
bool appendRoundsLine(std::string& out, std::string_view category, std::int64_t rounds);

// A list of paths held back to back in one text, laid out as the file holds them when
// no path needs an escape: the first line, then each path and an LF. A list of paths
// that need no escape is then its file already, so writing it costs no copy per path.
class HistoryPaths {
  public:
    HistoryPaths();
    explicit HistoryPaths(const std::vector<std::string>& paths);

    std::size_t size() const { return starts_.size() - 1; }
    bool empty() const { return size() == 0; }
    // Valid until the list changes.
    std::string_view operator[](std::size_t i) const {
        return std::string_view(text_).substr(starts_[i], starts_[i + 1] - starts_[i] - 1);
    }
    // Appends the path made of `folder` then `name`.
    void append(std::string_view folder, std::string_view name = {});
    void reserve(std::size_t paths, std::size_t bytes);
    // Leaves no path, the room kept.
    void clear();

    std::vector<std::string> strings() const;

    // The whole file for this list when no path needs an escape, else null.
    const std::string* asWritten() const { return asWritten_ ? &text_ : nullptr; }

  private:
    std::string text_;
    std::vector<std::size_t> starts_;  // where each path begins, and the end of the text
    bool asWritten_ = true;            // text_ is the file: no path needs an escape
};

// Whether a path stands in the file as its own bytes, with no escape.
bool isPlainHistoryPath(std::string_view path);

// Appends the line that stands for `path` in the file, its LF included, and returns
// true; a path whose line would be longer than kHistoryLineCap, which the reader takes
// for damage, appends nothing and gives false: the history never holds it (no path a
// system can open comes near it).
bool appendHistoryLine(std::string& out, std::string_view path);
// The same for the path made of `folder` then `name`, where the caller knows already
// whether `folder` stands in the file as it is (isPlainHistoryPath).
bool appendHistoryLine(std::string& out, std::string_view folder, bool folderPlain,
                       std::string_view name);

// The same for a song's line: CATEGORY, PATH (within the category's folder) and FULL
// PATH, a TAB between.
bool appendHistorySongLine(std::string& out, std::string_view category, std::string_view relative,
                           std::string_view path);

std::string encodeHistory(const HistoryPaths& paths);
std::string encodeHistory(const std::vector<std::string>& paths);

// What is wrong with a history file: the line (from 1) and why.
struct HistoryDamage {
    std::int64_t line = 0;
    std::string reason;
};

// The paths of a history file's bytes, or where and why the bytes are not one: the
// bytes fed at once to HistoryDecoder below, for tests, fuzzers and benchmarks. The
// last line may lack its LF; anything else that encodeHistory would not write (another
// first line, an empty line, a byte outside a UTF-8 sequence, a CR, a backslash
// starting no known escape, a line longer than kHistoryLineCap) is damage.
struct DecodedHistory {
    bool ok = false;
    HistoryPaths paths;
    HistoryDamage damage;
};
DecodedHistory decodeHistory(std::string_view bytes);

// The longest line a history holds: a path the system takes, each byte escaped, is far
// shorter. A longer line is damage, so a file of one endless line (a sparse file, a
// device's bytes) is never held whole.
inline constexpr std::size_t kHistoryLineCap = 64 * 1024;

// The one reader of the history's bytes, which come a piece at a time: each path goes
// to `take`, in order, as soon as its line is whole (the view lasts for the call).
// Damage (as decodeHistory above names it) stops it; the paths given before the damage
// are then to be forgotten.
class HistoryDecoder {
  public:
    explicit HistoryDecoder(std::function<void(std::string_view)> take);
    // Each line whole: its category and relative path as well.
    explicit HistoryDecoder(std::function<void(const HistoryLine&)> take);

    // Where the next bytes go, and how many fit; null once damage is found.
    char* room(std::size_t& size);
    // `size` bytes were written at room(); 0 for the end of the bytes. False once damage
    // is found.
    bool fed(std::size_t size);
    // Copies `bytes` in and feeds them; an empty view is the end.
    bool feed(std::string_view bytes);

    bool ok() const { return damage_.line == 0; }
    const HistoryDamage& damage() const { return damage_; }

  private:
    // room() for `wanted` bytes more.
    char* roomFor(std::size_t& size, std::size_t wanted);
    bool line(std::size_t from, std::size_t end);
    // A version 2 line of two fields, the TAB at `tab`: true once taken as a round line
    // (or found damaged in its category); false when it is none.
    bool roundsLine(std::size_t from, std::size_t tab, std::size_t end);

    std::function<void(const HistoryLine&)> take_;
    int version_ = 0;  // from the first line
    std::string buffer_;
    std::size_t begin_ = 0, end_ = 0;  // the bytes not decoded yet
    // The bytes from begin_ up to here are plain ASCII with no backslash and no CR.
    std::size_t plainUpTo_ = 0;
    std::int64_t number_ = 0;  // the lines decoded
    HistoryDamage damage_;
};

// The history at `path` a piece at a time, each path to `take`: a missing file gives
// none; a file that cannot be read or is damaged gives false and readHistoryFile's
// message.
struct HistoryStatus {
    bool ok = false;
    std::string message;
};
HistoryStatus readHistoryFile(const std::string& path,
                              const std::function<void(std::string_view)>& take);
HistoryStatus readHistoryFile(const std::string& path,
                              const std::function<void(const HistoryLine&)>& take);

// The history at `path` held whole, through the reader above (for tests and
// benchmarks): a missing file (nothing at the path) is an empty history; a
// file that cannot be read or is damaged gives ok false and one line naming the path
// and the reason ("/home/a/drawn.txt: line 3: not UTF-8 (\xHH for such a byte)").
struct HistoryRead {
    bool ok = false;
    HistoryPaths paths;
    std::string message;
};
HistoryRead readHistoryFile(const std::string& path);

// Replaces the file at `path` with the history of `paths`, atomically.
FileStatus writeHistoryFile(const std::string& path, const std::vector<std::string>& paths,
                            const ReplaceOptions& options = {},
                            FileWriter& writer = FileWriter::posix());

}  // namespace kelvor

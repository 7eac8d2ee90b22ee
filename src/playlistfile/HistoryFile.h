#pragma once

#include <cstdint>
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
inline constexpr std::string_view kHistoryFirstLine = "kelvor drawn history 1";

std::string encodeHistory(const std::vector<std::string>& paths);

// What is wrong with a history file: the line (from 1) and why.
struct HistoryDamage {
    std::int64_t line = 0;
    std::string reason;
};

// The paths of a history file's bytes, or where and why the bytes are not one. The
// last line may lack its LF; anything else that encodeHistory would not write (another
// first line, an empty line, a byte outside a UTF-8 sequence, a CR, a backslash
// starting no known escape) is damage.
struct DecodedHistory {
    bool ok = false;
    std::vector<std::string> paths;
    HistoryDamage damage;
};
DecodedHistory decodeHistory(std::string_view bytes);

// The history at `path`: a missing file (nothing at the path) is an empty history; a
// file that cannot be read or is damaged gives ok false and one line naming the path
// and the reason ("/home/a/drawn.txt: line 3: not UTF-8 (\xHH for such a byte)").
struct HistoryRead {
    bool ok = false;
    std::vector<std::string> paths;
    std::string message;
};
HistoryRead readHistoryFile(const std::string& path);

// Replaces the file at `path` with the history of `paths`, atomically.
FileStatus writeHistoryFile(const std::string& path, const std::vector<std::string>& paths,
                            const ReplaceOptions& options = {},
                            FileWriter& writer = FileWriter::posix());

}  // namespace kelvor

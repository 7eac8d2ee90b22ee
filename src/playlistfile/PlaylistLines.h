#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace kelvor {

// The lines of a playlist file, read in pieces of a bounded size, so that a file of any
// length (a sparse file of a terabyte) costs no more memory than its longest kept
// line. Lines end at CR LF, a lone CR or a lone LF; a
// last line without an end is read all the same; an empty file has no lines.
//
// A line longer than `longestLine` names no file (no path is that long): only its first
// `longestLine` bytes are kept, the line is marked cut, and the rest of it is passed
// over without being kept, the holes of a sparse file without being read.
class PlaylistLineReader {
  public:
    static constexpr std::size_t kPieceSize = std::size_t{1} << 16;
    static constexpr std::size_t kLongestLine = std::size_t{1} << 16;

    // Opens the regular file at path (openRegularFile's refusals apply).
    static FileResult<PlaylistLineReader> open(const std::string& path,
                                               std::size_t pieceSize = kPieceSize,
                                               std::size_t longestLine = kLongestLine);

    // The lines of `text`, which is held whole: a file that a format takes whole, once
    // turned into lines.
    static PlaylistLineReader ofText(std::string text);

    // The bytes of the file from the current place on that are read already, reading
    // the first piece when none is: at least one byte unless the file is at its end.
    // Before the first next(), the start of the file.
    FileResult<std::string_view> start();
    // The rest of the file from the current place, whole; a failure past `limit`
    // bytes (a file too large to be taken whole: EFBIG). The reader is at the end then.
    FileResult<std::string> rest(std::size_t limit);

    // Moves to the next line: true when there is one, false at the end of the file. A
    // read that fails is the failure, naming the path.
    FileResult<bool> next();

    // The current line without its end; valid until the next call to next().
    std::string_view line() const { return line_; }
    // Whether the line was longer than `longestLine` and is only its start.
    bool cut() const { return cut_; }

  private:
    PlaylistLineReader(RegularFile file, std::string path, std::size_t pieceSize,
                       std::size_t longestLine);
    explicit PlaylistLineReader(std::string text);
    // Reads the next piece; false at the end of the file.
    FileResult<bool> fill();

    RegularFile file_;
    std::string path_;
    std::size_t longestLine_;
    std::string piece_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::int64_t offset_ = 0;  // of the byte after the piece
    bool crEnded_ = false;     // the last line ended at a CR: an LF after it goes too
    bool atEnd_ = false;
    std::string line_;
    bool cut_ = false;
};

}  // namespace kelvor

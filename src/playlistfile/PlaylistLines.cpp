/*
 * Hands out lines one per next() from a buffer, `piece_`, whose unread bytes lie between `pos_`
 * and `end_`. When these meet, fill() overwrites the buffer with the next piece, and next()
 * gathers a line that spans pieces in `line_`. start() and rest() work from the same position, so
 * what they give depends on the lines already taken.
 */
#include "playlistfile/PlaylistLines.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace kelvor {

FileResult<PlaylistLineReader> PlaylistLineReader::open(const std::string& path,
                                                        std::size_t pieceSize,
                                                        std::size_t longestLine) {
    FileResult<RegularFile> file = openRegularFile(path);
    if (!file) return file.error();
    // A piece of 0 bytes would make fill() take its first read for the end of the file.
    return PlaylistLineReader(std::move(*file), path, std::max<std::size_t>(pieceSize, 1),
                              longestLine);
}

PlaylistLineReader::PlaylistLineReader(RegularFile file, std::string path, std::size_t pieceSize,
                                       std::size_t longestLine)
    : file_(std::move(file)),
      path_(std::move(path)),
      longestLine_(longestLine),
      piece_(pieceSize, '\0') {}

// `end_` is computed from `piece_`, so `piece_` has to stay declared before it. With `atEnd_` set,
// fill() never touches `file_`.
PlaylistLineReader::PlaylistLineReader(std::string text)
    : longestLine_(kLongestLine), piece_(std::move(text)), end_(piece_.size()), atEnd_(true) {}

PlaylistLineReader PlaylistLineReader::ofText(std::string text) {
    return PlaylistLineReader(std::move(text));
}

FileResult<std::string_view> PlaylistLineReader::start() {
    if (pos_ == end_) {
        const FileResult<bool> more = fill();
        if (!more) return more.error();
    }
    return std::string_view(piece_).substr(pos_, end_ - pos_);
}

FileResult<std::string> PlaylistLineReader::rest(std::size_t limit) {
    std::string out = piece_.substr(pos_, end_ - pos_);
    pos_ = end_;
    while (!atEnd_) {
        // Checked before each read, so a large file is given up soon after the limit; the check
        // after the loop covers the last piece.
        if (out.size() > limit) return FileError::of(path_, EFBIG);
        const FileResult<bool> more = fill();
        if (!more) return more.error();
        out.append(piece_, 0, end_);
        pos_ = end_;
    }
    if (out.size() > limit) return FileError::of(path_, EFBIG);
    return out;
}

FileResult<bool> PlaylistLineReader::fill() {
    if (atEnd_) return false;
    if (cut_) {
        // Inside a line that is kept no more: a hole holds only NULs, so no line ends in
        // it, and it is passed over unread.
        const FileResult<std::optional<std::int64_t>> data = skipHoles(file_, offset_, path_);
        if (!data) return data.error();
        if (!*data) {
            atEnd_ = true;
            return false;
        }
        offset_ = **data;
    }
    const FileResult<std::size_t> got = readSome(file_, piece_.data(), piece_.size(), path_);
    if (!got) return got.error();
    pos_ = 0;
    end_ = *got;
    offset_ += static_cast<std::int64_t>(end_);
    if (end_ == 0) atEnd_ = true;
    return end_ != 0;
}

FileResult<bool> PlaylistLineReader::next() {
    line_.clear();
    cut_ = false;
    bool started = false;  // a byte of this line, or its end, has been seen
    for (;;) {
        if (pos_ == end_) {
            const FileResult<bool> more = fill();
            if (!more) return more.error();
            // A last line without an end still counts, but nothing follows a final line end.
            if (!*more) return started;
        }
        // The CR may have been the last byte of its piece, so its LF is looked for only here,
        // before the next line.
        if (crEnded_) {
            crEnded_ = false;
            if (piece_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        std::size_t stop = pos_;
        while (stop < end_ && piece_[stop] != '\r' && piece_[stop] != '\n') ++stop;
        started = true;
        // With a limit of 4 and pieces of 3 bytes, "abcdef" gives "abc", then room for 1: "d" is
        // added and the line is cut. Exactly 4 bytes are not cut.
        const std::size_t room = longestLine_ - std::min(longestLine_, line_.size());
        const std::size_t length = stop - pos_;
        line_.append(piece_, pos_, std::min(room, length));
        if (length > room) cut_ = true;
        if (stop < end_) {
            crEnded_ = piece_[stop] == '\r';
            pos_ = stop + 1;
            return true;
        }
        pos_ = end_;
    }
}

}  // namespace kelvor

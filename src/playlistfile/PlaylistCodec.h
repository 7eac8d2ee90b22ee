#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The playlist formats behind one face: each turns the rows of a playlist into the
// bytes of a file, and each line of a file into the path it names. The load, the save
// and the command line pick a format by the file's extension and know no format's
// rules; a new format is a file of its own and one row in the table of
// PlaylistCodec.cpp.

namespace kelvor {

// The bytes of a whole file as a format writes it; a row it cannot carry is left out,
// its index given in `skipped`.
struct PlaylistBytes {
    std::string bytes;
    std::vector<std::size_t> skipped;
};

// One row as a format writes it. Texts are the table's: the path as file-system bytes,
// artist and title as UTF-8.
struct SavedRow {
    std::string_view path;
    std::string_view artist;
    std::string_view title;
    // The playing time in whole seconds; -1 when it is not known.
    std::int64_t seconds = -1;
    // Lines of another player's M3U that name no song, kept by a conversion between M3U
    // files where they stood: before the song's #EXTINF line, and between it and the
    // song's line. Only the M3U formats write them.
    std::span<const std::string> linesBefore = {};
    std::span<const std::string> linesAfterInfo = {};
};

// Where a file of a player's format is written, for the paths it holds.
struct WrittenPlace {
    // The folder of the playlist file as a full path without "." or ".." components:
    // a song under it is written relative to it. Empty: every path full.
    std::string_view folder;
    // Kept lines (as SavedRow's) after the last song.
    std::span<const std::string> lastLines = {};
};

// What one line of a file stands for.
struct LineReading {
    enum class Kind {
        Skipped,   // no song: a comment, a header, a blank line
        Path,      // a song at `path`, or at the first of `fallbacks` that names one
        NotAFile,  // a song that is no local file (a URL): reported as a missing file
    };
    Kind kind = Kind::Skipped;
    std::string path;
    // The other forms the line may mean (its Windows-1252 decoding, the line without
    // the blanks around it, backslashes as separators), in the order they are tried.
    std::vector<std::string> fallbacks;
};

class PlaylistCodec {
  public:
    virtual ~PlaylistCodec() = default;

    // Whether write() uses more of a row than its path, so that whoever writes has to
    // read each song's track information first.
    virtual bool writesTrackInfo() const = 0;

    // The whole file for these rows, in order, written at `place`. A row the format
    // cannot carry is left out and its index given in `skipped`.
    virtual PlaylistBytes write(const std::vector<SavedRow>& rows,
                                WrittenPlace place = {}) const = 0;

    // The line numbered `index` (from 0) of a file in `folder`, without its line end.
    virtual LineReading read(std::string_view line, std::size_t index,
                             std::string_view folder) const = 0;

    // Whether the load takes the file whole, through linesOfWholeFile(), rather than a
    // line at a time: `start` is the first bytes of the file (at least two when it has
    // them). A format whose songs do not sit one a line (XML, UTF-16) says yes.
    virtual bool readsWholeFile(std::string_view /*start*/) const { return false; }
    // The whole file as the lines that read() takes.
    virtual std::string linesOfWholeFile(std::string_view bytes) const {
        return std::string(bytes);
    }
};

// The path a reading names: `path` when `exists` finds it, else the first of the
// `fallbacks` that `exists` finds. `path` is what was tried last, so a line that names
// nothing keeps its last form; `found` is what `exists` answered for it, for a caller
// that wants more than yes or no. A reading that is no path is never looked for.
template <class Found>
struct ResolvedLine {
    std::string path;
    Found found{};
    bool exists() const { return static_cast<bool>(found); }
};
// `exists(path)` returns anything that tests true when the path names something.
template <class Exists>
auto resolveReading(LineReading reading, Exists&& exists) {
    using Found = std::decay_t<decltype(exists(std::declval<const std::string&>()))>;
    ResolvedLine<Found> resolved{std::move(reading.path), Found{}};
    if (reading.kind != LineReading::Kind::Path) return resolved;
    resolved.found = exists(resolved.path);
    for (std::string& other : reading.fallbacks) {
        if (resolved.exists()) break;
        resolved.path = std::move(other);
        resolved.found = exists(resolved.path);
    }
    return resolved;
}

// The format of the file at `path`, by its extension (ASCII letters in any case): .m3u
// and .m3u8 are the M3U formats, .pls and .xspf those formats; any other name is a
// .kvl file.
const PlaylistCodec& codecForPath(std::string_view path);

// Whether `path` ends in the extension of a format the load reads (.kvl, .m3u, .m3u8,
// .pls, .xspf, letters in any case): the names that `kelvor PLAYLIST...` hands to the
// window.
bool hasPlaylistExtension(std::string_view path);
// Those extensions as a list to show: ".kvl, .m3u, .m3u8, .pls, .xspf".
std::string playlistExtensionList();

// The format the window's save writes to `path`: M3U8, PLS or XSPF for a name ending
// in .m3u8, .pls or .xspf, the .kvl format for any other.
const PlaylistCodec& codecForSaving(std::string_view path);

// The line helpers that every format and the load share.

// The folder that holds the file at `path`: "" for a bare name, "/" for a file at the
// root.
std::string_view folderOfPath(std::string_view path);

// `path` without its "." and empty components: "/m/./a", "/m//a" and "/m/a" name the
// same file, and the folder a row's category comes from is the one before the name.
std::string withoutDotComponents(std::string_view path);

// `name` taken from `folder`: itself when it is a full path or `folder` is empty,
// "." components left out.
std::string pathFromFolder(std::string_view folder, std::string_view name);

// The text after `folder` and its separator when `path` lies under `folder` (both full
// paths without "." or ".." components); nullopt otherwise or for an empty folder.
std::optional<std::string_view> pathUnderFolder(std::string_view path, std::string_view folder);

// A NUL cannot be part of a path, so a line holding one names no file.
bool canNameAFile(std::string_view line);

// The line as a text to show: itself when it is valid UTF-8, else its Windows-1252
// decoding.
std::string displayTextOfLine(std::string_view line);

// The Category cell of a row loaded from `path`: the name of the folder that holds the
// file, that is the text between the last separator and the one before it (or the
// start). "/music/Rock/a.mp3" gives "Rock", "/a.mp3" the empty name. nullopt when the
// path holds no separator at all.
std::optional<std::string_view> categoryOfPath(std::string_view path);

}  // namespace kelvor

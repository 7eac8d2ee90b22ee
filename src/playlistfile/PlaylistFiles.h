#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "playlist/Playlist.h"
#include "playlist/TrackReader.h"
#include "playlistfile/PlaylistCodec.h"
#include "playlistfile/PlaylistLines.h"
#include "playlistfile/Texts.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// What the two file commands keep between clicks.
struct PlaylistFileState {
    // The path last chosen in the open or the save dialog: proposed by the next one of
    // either. Empty before any choice, when the dialogs open in the program's folder.
    std::string lastChosenPath;
};

// One line of a playlist file as the load takes it: no song, a song that is not there
// (a missing file, a URL), or an existing file at `path`. A missing song's `path` is
// what a save writes for it: the last form of the path that was looked for, or the
// line as it stands when it names no local file (a URL); empty for a line too long to
// be kept whole.
// A line that names a folder is no song: a missing-file message, never a row.
struct SongOfLine {
    enum class Kind { Skipped, Missing, Folder, Found };
    Kind kind = Kind::Skipped;
    std::string path;
    OpenedEntry entry;  // what the existence check found, the file open when it could be
};
// What the reader's current line (numbered `index` from 0) of a file in `folder` stands
// for, made on the thread that reads the lines (the load then looks for the song it
// names, with the open that readies the file for its read, on the threads that read
// the songs ahead): a line too long to be kept whole is a
// comment when its start says so, else a song that is no file (with no path); a line
// that names no local file is that line.
LineReading readingOfLine(const PlaylistCodec& codec, const PlaylistLineReader& reader,
                          std::size_t index, std::string_view folder);
// A line as a message shows it: as UTF-8, "..." after a line that was cut short.
std::string shownLine(std::string_view line, bool cut);

// What the table keeps of the song found at `path` beyond the path: artist and title as
// the load puts them in its row, and the playing time.
struct SongDetails {
    std::string artist;
    std::string title;
    std::int64_t seconds = -1;
};
SongDetails songDetailsOf(const std::string& path, OpenedEntry& entry,
                          const TrackReader& readTrack);

// What a conversion from one M3U file to another keeps beside the rows: the lines of
// the file that name no song and are kept (isKeptM3uLine), each with the row it came
// before, split at that row's #EXTINF line; the lines after the last song.
struct KeptM3uLines {
    struct Row {
        std::vector<std::string> beforeInfo;
        std::vector<std::string> afterInfo;
    };
    std::vector<Row> rows;  // one per row the load appended, in order
    std::vector<std::string> last;
};

// What the commands need from around them.
struct PlaylistFileContext {
    Prompts& prompts;
    const SlotNames& slotNames;
    std::int64_t LibraryTotal = 0;
    std::string programFolder = {};  // where the dialogs open before any choice
    // Given the load's own existence check; the full reader unless the caller gives the
    // one the settings choose.
    TrackReader readTrack = trackReaderOf(ReaderKind::Full);
    // The threads that read the load's songs ahead of their rows (0: the load's own
    // thread reads each in turn); what a user sees is the same either way.
    unsigned songReaders = kSongReaders;
    // Called on the load's thread for each song found as its read is used.
    std::function<void()> songRead = {};
    FileWriter* writer = nullptr;  // nullptr: the POSIX calls
    ReplaceOptions replace{};
    // How the save picks the format: the window's way (a name ending in .m3u8 as M3U8,
    // any other as .kvl), or, for the command line, every format the load reads by its
    // extension (.m3u too).
    bool everyFormatByExtension = false;
    // For the command line's conversions, which change a playlist's form, never its
    // list: the load keeps a line that names no existing file as a row of its path
    // (no artist, title or time), with one message, where the window leaves it out; a
    // song line it cannot keep (one too long to be kept whole) ends the load. The save
    // writes nothing when the format cannot carry every row.
    bool keepEverySong = false;
    // Whether a player's format (M3U, M3U8, PLS, XSPF) holds every song as a full path,
    // rather than a song under the playlist's own folder relative to it.
    bool fullPaths = false;
    // For a conversion between M3U files (nullptr otherwise): the load fills it, and
    // gives a row whose tags give neither artist nor title the title of the #EXTINF
    // line before it; the save of the same rows, in the same order, into an M3U file
    // writes its lines back where they stood.
    KeptM3uLines* keptLines = nullptr;
};

// The window's choice of fullPaths: `playlist_paths=absolute` in the [kelvor] section of
// the settings in `settingsFolder` (letters in any case, blanks around it); relative
// paths for anything else.
bool fullPathsSetting(const std::string& settingsFolder);

// The path the kernel opens for `path` taken from `here`: a full path without "." or
// ".." components, a ".." resolved as the kernel does after a symlink (the part up to
// the last ".." resolved on the file system; where that part does not exist, the ".."
// components are taken from the text). A URL is returned as it is.
std::string kernelPathOf(std::string_view path, std::string_view here);

// The lines of the playlist file at `path` as `codec` reads them: the file's own lines,
// or, for a format that takes the file whole, the lines it makes of it (a file larger
// than kWholePlaylistLimit is then a failure).
inline constexpr std::size_t kWholePlaylistLimit = std::size_t{64} << 20;
FileResult<PlaylistLineReader> openPlaylistLines(const std::string& path,
                                                 const PlaylistCodec& codec);

// What the window shows after a command, beside the playlist state.
struct FileCommandOutcome {
    // The new window caption, when the command set one.
    std::optional<std::string> caption;
};

// The Click of cmdOPEN ("LOAD"): asks for a playlist file and appends one row per line
// that names an existing file (one message per line that does not; with keepEverySong
// that line is a row too), the file read in the format its extension names. Cancel
// changes nothing. A file that cannot be read, or a line that names a file but holds no path
// separator, ends the load with one message giving the path and the reason; rows
// appended before it stay and are renumbered, and the caption is left as it was. A
// playlist named by a relative path is taken from the current folder, and so are the
// relative lines in it.
FileCommandOutcome cmdOPEN_Click(Playlist& playlist, PlaylistFileState& state,
                                 const PlaylistFileContext& context);

// The steps of cmdOPEN_Click after the dialog, for the file at `path`: a playlist given
// to the window when it starts is loaded by these, in the same way as a chosen one,
// and becomes the path the next dialog proposes.
FileCommandOutcome loadPlaylistFile(Playlist& playlist, PlaylistFileState& state,
                                    const PlaylistFileContext& context, const std::string& path);

// The Click of cmdSAVE ("SAVE"): after "Are you sure ?", puts a sorted table back in
// its own order, asks for a file and replaces it by the rows in the format the file's
// name asks for: the FilePath of every row, one per line, for a .kvl file; for the
// players' formats, each row's playing time is read from its file, and a song under the
// playlist's folder is written relative to it unless fullPaths. Every path is written as
// kernelPathOf() gives it. A row the format cannot carry (a
// .kvl path holding a line break) is left out and named in one message (with
// keepEverySong nothing is written then). The old
// file is lost only to a complete new one; a failure shows the path and the reason and
// leaves the caption as it was.
FileCommandOutcome cmdSAVE_Click(Playlist& playlist, PlaylistFileState& state,
                                 const PlaylistFileContext& context);

}  // namespace kelvor

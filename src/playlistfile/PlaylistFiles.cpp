#include "playlistfile/PlaylistFiles.h"

#include <exception>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Paths.h"
#include "playlist/Numbering.h"
#include "playlist/Sorting.h"
#include "playlistfile/KvlFormat.h"
#include "playlistfile/M3uFormat.h"
#include "settings/INIT.h"

namespace kelvor {

namespace {

// Returns a reference into `state` or `context`, not a copy, so it follows a later change of
// lastChosenPath. Once a choice was made, it is a whole file path rather than a folder.
const std::string& startFolder(const PlaylistFileState& state, const PlaylistFileContext& context) {
    return state.lastChosenPath.empty() ? context.programFolder : state.lastChosenPath;
}

// In a sorted table SelectedRow names its song by OrderNumber; a renumbering gives
// every row the OrderNumber of the place it shows at, so the selection moves with it.
std::optional<std::int64_t> rowOfSelectedSong(const Playlist& playlist) {
    if (!playlist.PlaylistSorted || playlist.SelectedRow < 0) return std::nullopt;
    const PlaylistTable& table = playlist.table;
    for (std::int64_t r = 0; r < table.rowCount(); ++r) {
        // OrderNumber counts from 1 and SelectedRow from 0: SelectedRow 4 is the song whose
        // OrderNumber is 5, at whatever row it is stored.
        if (orderNumberValue(table, r) - 1 == playlist.SelectedRow) return r;
    }
    return std::nullopt;
}

// `selected` is a row index taken before the load appended anything. Appending leaves earlier rows
// where they are, so the index still names the same song. Without a value, nothing is set here
// after RENUM.
void renumberKeepingTheSelection(Playlist& playlist, const SlotNames& slotNames,
                                 std::optional<std::int64_t> selected) {
    RENUM(playlist, slotNames);
    if (selected) playlist.SelectedRow = *selected;
}

// A CR or LF shown as the escape a reader recognises, so the message stays one line
// per path.
std::string shownOnOneLine(std::string_view path) {
    std::string out;
    for (const char c : path) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    // Decoding comes after the escaping, which is harmless: CR and LF bytes never occur inside a
    // multi-byte UTF-8 character.
    return displayTextOfLine(out);
}

// The song a reading names: one open answers whether the path names something and
// readies the file for the tag read.
SongOfLine songOfReading(LineReading reading) {
    SongOfLine song;
    if (reading.kind == LineReading::Kind::Skipped) return song;
    song.kind = SongOfLine::Kind::Missing;
    if (reading.kind == LineReading::Kind::NotAFile) {
        song.path = std::move(reading.path);
        return song;
    }
    // One open answers whether the path names something and readies the file for the
    // tag read.
    // A folder is looked past, as a missing file is: another form of the line may name
    // the song.
    bool namesAFolder = false;
    auto resolved = resolveReading(std::move(reading), [&namesAFolder](const std::string& path) {
        OpenedEntry opened = openVisibleEntry(path);
        if (opened.entry.kind == EntryKind::Folder) namesAFolder = true;
        return opened.entry.kind != EntryKind::File ? std::nullopt
                                                    : std::optional(std::move(opened));
    });
    song.path = std::move(resolved.path);
    if (!resolved.exists()) {
        if (namesAFolder) song.kind = SongOfLine::Kind::Folder;
        return song;
    }
    song.kind = SongOfLine::Kind::Found;
    song.entry = std::move(*resolved.found);
    return song;
}

// A line of the file, read ahead of its use: its song and, for a song found, what its
// read gave.
struct ReadLine {
    std::size_t index;  // from 0
    std::string line;   // as the file holds it, for the messages
    bool cut;
    SongOfLine song;
    SongDetails details;
    std::exception_ptr error;  // the read's, thrown where the song's details are used
    // For a conversion between M3U files: the kept lines before it, and the title of the
    // #EXTINF line before it.
    KeptM3uLines::Row kept = {};
    std::optional<std::string> infoTitle = {};
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The lines a conversion keeps, gathered as they are read until the song they come
// before.
struct KeptAhead {
    KeptM3uLines::Row row;
    bool afterInfo = false;
    std::optional<std::string> infoTitle;

    void take(std::string_view line, std::size_t index) {
        if (std::optional<std::string> title = infoTitleOf(line)) {
            if (!title->empty()) infoTitle = std::move(title);
            afterInfo = true;
        } else if (isKeptM3uLine(line, index)) {
            if (index == 0 && line.starts_with(kUtf8Mark)) line.remove_prefix(kUtf8Mark.size());
            (afterInfo ? row.afterInfo : row.beforeInfo).emplace_back(line);
        }
    }
};

// The rows of the table as the save writes them, in table order. A row whose file no
// one read for its time is read now when the format writes times.
// `paths` holds each row's path as kernelPathOf() gives it, which the rows point into.
std::vector<SavedRow> rowsToSave(const PlaylistTable& table, const PlaylistCodec& codec,
                                 const TrackReader& readTrack, std::vector<std::string>& paths,
                                 const KeptM3uLines* kept) {
    std::vector<SavedRow> rows;
    rows.reserve(static_cast<std::size_t>(table.rowCount()));
    paths.clear();
    paths.reserve(static_cast<std::size_t>(table.rowCount()));
    const std::string here = currentFolder();
    for (std::int64_t r = 0; r < table.rowCount(); ++r)
        paths.push_back(kernelPathOf(table.cell(r, kFilePath), here));
    for (std::int64_t r = 0; r < table.rowCount(); ++r) {
        SavedRow row{paths[static_cast<std::size_t>(r)], table.cell(r, kArtist),
                     table.cell(r, kTitle)};
        row.seconds = table.seconds(r);
        if (kept != nullptr && kept->rows.size() == paths.size()) {
            row.linesBefore = kept->rows[static_cast<std::size_t>(r)].beforeInfo;
            row.linesAfterInfo = kept->rows[static_cast<std::size_t>(r)].afterInfo;
        }
        if (row.seconds == kSecondsNotRead) {
            row.seconds = -1;
            if (codec.writesTrackInfo()) {
                const std::string path(row.path);
                OpenedEntry entry = openVisibleEntry(path);
                if (entry.entry.kind != EntryKind::Missing)
                    row.seconds = secondsOfTrack(readTrack(path, &entry));
            }
        }
        rows.push_back(row);
    }
    return rows;
}

bool isFullPath(std::string_view path) {
    return !path.empty() && path.front() == kPathSeparator;
}

}  // namespace

LineReading readingOfLine(const PlaylistCodec& codec, const PlaylistLineReader& reader,
                          std::size_t index, std::string_view folder) {
    LineReading reading = codec.read(reader.line(), index, folder);
    if (reading.kind == LineReading::Kind::Skipped) return reading;
    // Only the start of a line cut short is there: enough to tell a comment, never a
    // path.
    if (reader.cut()) return LineReading{LineReading::Kind::NotAFile, {}, {}};
    if (reading.kind == LineReading::Kind::NotAFile) reading.path = std::string(reader.line());
    return reading;
}

bool fullPathsSetting(const std::string& settingsFolder) {
    return styleSettingIs("kelvor", "playlist_paths", "absolute", settingsFolder);
}

std::string kernelPathOf(std::string_view path, std::string_view here) {
    if (startsWithUrlScheme(path)) return std::string(path);
    const std::string full =
        isFullPath(path) ? withoutDotComponents(path) : pathFromFolder(here, path);
    // The part up to the last ".." component.
    std::size_t cut = std::string::npos;
    for (std::size_t at = full.find(".."); at != std::string::npos; at = full.find("..", at + 1)) {
        const bool starts = at == 0 || full[at - 1] == kPathSeparator;
        const bool ends = at + 2 == full.size() || full[at + 2] == kPathSeparator;
        if (starts && ends) cut = at + 2;
    }
    if (cut == std::string::npos) return full;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path resolved = fs::canonical(fs::path(full.substr(0, cut)), error);
    if (error) return fs::path(full).lexically_normal().native();
    std::string out = resolved.native();
    const std::string_view rest = std::string_view(full).substr(cut);
    if (out == "/" && rest.starts_with(kPathSeparator)) out.clear();
    out += rest;
    return out;
}

FileResult<PlaylistLineReader> openPlaylistLines(const std::string& path,
                                                 const PlaylistCodec& codec) {
    FileResult<PlaylistLineReader> reader = PlaylistLineReader::open(path);
    if (!reader) return reader;
    const FileResult<std::string_view> start = reader->start();
    if (!start) return start.error();
    // The first byte alone cannot tell a UTF-16 mark.
    std::string first(*start);
    if (first.size() < 2) {
        FileResult<std::string> whole = reader->rest(kWholePlaylistLimit);
        if (!whole) return whole.error();
        first = std::move(*whole);
        if (!codec.readsWholeFile(first)) return PlaylistLineReader::ofText(std::move(first));
        return PlaylistLineReader::ofText(codec.linesOfWholeFile(first));
    }
    if (!codec.readsWholeFile(first)) return reader;
    FileResult<std::string> whole = reader->rest(kWholePlaylistLimit);
    if (!whole) return whole.error();
    return PlaylistLineReader::ofText(codec.linesOfWholeFile(*whole));
}

std::string shownLine(std::string_view line, bool cut) {
    std::string text = displayTextOfLine(line);
    if (cut) text += "...";
    return text;
}

SongDetails songDetailsOf(const std::string& path, OpenedEntry& entry,
                          const TrackReader& readTrack) {
    TrackInfo info = readTrack(path, &entry);
    makeRowTexts(info);
    return SongDetails{std::move(info.Artist), std::move(info.Title), secondsOfTrack(info)};
}

FileCommandOutcome cmdOPEN_Click(Playlist& playlist, PlaylistFileState& state,
                                 const PlaylistFileContext& context) {
    const std::optional<std::string> chosen =
        context.prompts.openFile(kLoadDialogTitle, startFolder(state, context), kLoadFilters);
    if (!chosen) return {};
    return loadPlaylistFile(playlist, state, context, *chosen);
}

FileCommandOutcome loadPlaylistFile(Playlist& playlist, PlaylistFileState& state,
                                    const PlaylistFileContext& context, const std::string& path) {
    FileCommandOutcome outcome;
    state.lastChosenPath = path;

    const PlaylistCodec& codec = codecForPath(path);
    FileResult<PlaylistLineReader> reader = openPlaylistLines(path, codec);
    if (!reader) {
        context.prompts.showMessage(reader.error().message(), kLoadDialogTitle);
        return outcome;
    }

    PlaylistTable& table = playlist.table;
    const std::int64_t rowsBefore = table.rowCount();
    // Found before any row is appended: a new row's OrderNumber may repeat an old one.
    const std::optional<std::int64_t> selected = rowOfSelectedSong(playlist);
    const std::string fullPath = isFullPath(path) ? path : pathFromFolder(currentFolder(), path);
    const std::string_view folder = folderOfPath(fullPath);

    const auto stop = [&](const std::string& message) {
        context.prompts.showMessage(message, kLoadDialogTitle);
        if (table.rowCount() > rowsBefore)
            renumberKeepingTheSelection(playlist, context.slotNames, selected);
        return outcome;
    };
    // The lines are read here, in order; the songs they name are looked for and read
    // side by side ahead of their use, each row and message in the order of the lines.
    SongReads<ReadLine> reads(context.songReaders);
    KeptAhead ahead;                         // the kept lines after the last song line read
    KeptM3uLines::Row keptBefore;            // those of song lines that gave no row
    std::optional<std::string> readFailure;  // ends the file's lines
    bool moreLines = true;
    for (std::size_t next = 0;;) {
        while (moreLines && !reads.full()) {
            const FileResult<bool> more = reader->next();
            if (!more) readFailure = more.error().message();
            moreLines = more && *more;
            if (!moreLines) break;
            const std::size_t i = next++;
            LineReading reading = readingOfLine(codec, *reader, i, folder);
            if (reading.kind == LineReading::Kind::Skipped) {
                if (context.keptLines != nullptr && !reader->cut()) ahead.take(reader->line(), i);
                continue;
            }
            reads.submit([&readTrack = context.readTrack, i, line = std::string(reader->line()),
                          cut = reader->cut(), reading = std::move(reading),
                          kept = std::exchange(ahead, {})]() mutable {
                ReadLine read{i,
                              std::move(line),
                              cut,
                              songOfReading(std::move(reading)),
                              {},
                              {},
                              std::move(kept.row),
                              std::move(kept.infoTitle)};
                if (read.song.kind == SongOfLine::Kind::Found) {
                    try {
                        read.details = songDetailsOf(read.song.path, read.song.entry, readTrack);
                    } catch (...) {
                        read.error = std::current_exception();
                    }
                    read.song.entry = {};  // the file closed before its turn comes
                }
                return read;
            });
        }
        if (reads.empty()) break;
        ReadLine read = reads.take();
        const std::size_t i = read.index;
        const bool found = read.song.kind == SongOfLine::Kind::Found;
        if (context.keptLines != nullptr) {
            // A song line that gives no row passes its kept lines to the next row.
            std::vector<std::string>& before = keptBefore.beforeInfo;
            before.insert(before.end(), std::make_move_iterator(read.kept.beforeInfo.begin()),
                          std::make_move_iterator(read.kept.beforeInfo.end()));
            read.kept.beforeInfo = std::exchange(before, {});
        }
        if (read.song.kind == SongOfLine::Kind::Folder) {
            context.prompts.showMessage(shownLine(read.line, read.cut), kMissingFileTitle);
            continue;
        }
        if (!found && !context.keepEverySong) {
            context.prompts.showMessage(shownLine(read.line, read.cut), kMissingFileTitle);
            continue;
        }
        if (read.song.path.empty())
            return stop(uncutLineMessage(path, i + 1, shownLine(read.line, read.cut)));
        const std::optional<std::string_view> category = categoryOfPath(read.song.path);
        if (!category) return stop(noSeparatorMessage(path, i + 1, shownLine(read.line, read.cut)));
        RowCells cells{std::string(*category), {}, {}, {}, std::to_string(table.rowCount())};
        std::int64_t seconds = -1;
        if (found) {
            if (context.songRead) context.songRead();
            if (read.error) std::rethrow_exception(read.error);
            cells[kArtist] = std::move(read.details.artist);
            cells[kTitle] = std::move(read.details.title);
            seconds = read.details.seconds;
        } else {
            context.prompts.showMessage(keptMissingMessage(path, i + 1, read.song.path),
                                        kMissingFileTitle);
        }
        if (context.keptLines != nullptr) {
            if (cells[kArtist].empty() && cells[kTitle].empty() && read.infoTitle)
                cells[kTitle] = std::move(*read.infoTitle);
            context.keptLines->rows.push_back(std::move(read.kept));
        }
        cells[kFilePath] = std::move(read.song.path);
        table.appendRow(cells, seconds);
    }
    if (readFailure) return stop(*readFailure);
    if (context.keptLines != nullptr) {
        std::vector<std::string>& last = context.keptLines->last;
        for (auto* lines : {&keptBefore.beforeInfo, &ahead.row.beforeInfo, &ahead.row.afterInfo})
            last.insert(last.end(), lines->begin(), lines->end());
    }

    playlist.artistLeftAligned = true;
    // Only a table that was empty gets row 0 current: otherwise the highlighted row and
    // SelectedRow would stop naming the same song.
    if (rowsBefore == 0 && table.rowCount() > 0) table.setCurrentRow(0);
    outcome.caption = playlistCaption(context.LibraryTotal, path) + kImportedMarker;
    renumberKeepingTheSelection(playlist, context.slotNames, selected);
    return outcome;
}

FileCommandOutcome cmdSAVE_Click(Playlist& playlist, PlaylistFileState& state,
                                 const PlaylistFileContext& context) {
    FileCommandOutcome outcome;
    PlaylistTable& table = playlist.table;
    if (table.rowCount() == 0) return outcome;
    if (!context.prompts.askYesNo(kSaveQuestion, kSaveQuestionTitle)) return outcome;
    if (playlist.PlaylistSorted) cmdPL_Click(playlist, context.slotNames, kNoOrderButton);

    const std::optional<std::string> chosen =
        context.prompts.saveFile(kSaveDialogTitle, startFolder(state, context), kSaveFilters);
    if (!chosen || chosen->empty()) return outcome;
    state.lastChosenPath = *chosen;

    const PlaylistCodec& codec =
        context.everyFormatByExtension ? codecForPath(*chosen) : codecForSaving(*chosen);
    std::vector<std::string> paths;
    const std::vector<SavedRow> rows =
        rowsToSave(table, codec, context.readTrack, paths, context.keptLines);
    std::string folder;
    if (!context.fullPaths) {
        const std::string saved = kernelPathOf(*chosen, currentFolder());
        folder = std::string(folderOfPath(saved));
    }
    WrittenPlace place{folder};
    if (context.keptLines != nullptr) place.lastLines = context.keptLines->last;
    const PlaylistBytes file = codec.write(rows, place);

    // An empty playlist is never written, least of all over an existing one.
    if (file.skipped.size() == rows.size()) {
        std::string text = nothingSavedMessage(*chosen);
        for (const std::size_t i : file.skipped) text += "\n" + shownOnOneLine(rows[i].path);
        context.prompts.showMessage(text, kSaveDialogTitle);
        return outcome;
    }
    if (context.keepEverySong && !file.skipped.empty()) {
        std::string text = notEverySongMessage(*chosen);
        for (const std::size_t i : file.skipped) text += "\n" + shownOnOneLine(rows[i].path);
        context.prompts.showMessage(text, kSaveDialogTitle);
        return outcome;
    }
    FileWriter& writer = context.writer != nullptr ? *context.writer : FileWriter::posix();
    if (const FileStatus failure = replaceFile(*chosen, file.bytes, context.replace, writer)) {
        context.prompts.showMessage(failure->message(), kSaveDialogTitle);
        return outcome;
    }
    if (!file.skipped.empty()) {
        std::string text = kUnsavedSongsHeading;
        for (const std::size_t i : file.skipped) text += "\n" + shownOnOneLine(rows[i].path);
        context.prompts.showMessage(text, kSaveDialogTitle);
    }
    outcome.caption = playlistCaption(context.LibraryTotal, *chosen);
    return outcome;
}

}  // namespace kelvor

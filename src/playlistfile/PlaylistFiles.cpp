#include "playlistfile/PlaylistFiles.h"

#include <exception>
#include <string_view>
#include <vector>

#include "platform/Paths.h"
#include "playlist/Numbering.h"
#include "playlist/Sorting.h"
#include "playlistfile/KvlFormat.h"
#include "playlistfile/M3uFormat.h"

namespace kelvor {

namespace {

const std::string& startFolder(const PlaylistFileState& state, const PlaylistFileContext& context) {
    return state.lastChosenPath.empty() ? context.programFolder : state.lastChosenPath;
}

// In a sorted table SelectedRow names its song by OrderNumber; a renumbering gives
// every row the OrderNumber of the place it shows at, so the selection moves with it.
std::optional<std::int64_t> rowOfSelectedSong(const Playlist& playlist) {
    if (!playlist.PlaylistSorted || playlist.SelectedRow < 0) return std::nullopt;
    const PlaylistTable& table = playlist.table;
    for (std::int64_t r = 0; r < table.rowCount(); ++r) {
        if (orderNumberValue(table, r) - 1 == playlist.SelectedRow) return r;
    }
    return std::nullopt;
}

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
    auto resolved = resolveReading(std::move(reading), [](const std::string& path) {
        OpenedEntry opened = openVisibleEntry(path);
        return opened.entry.kind == EntryKind::Missing ? std::nullopt
                                                       : std::optional(std::move(opened));
    });
    song.path = std::move(resolved.path);
    if (!resolved.exists()) return song;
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
};

// The rows of the table as the save writes them, in table order. A row whose file no
// one read for its time is read now when the format writes times.
std::vector<SavedRow> rowsToSave(const PlaylistTable& table, const PlaylistCodec& codec,
                                 const TrackReader& readTrack) {
    std::vector<SavedRow> rows;
    rows.reserve(static_cast<std::size_t>(table.rowCount()));
    for (std::int64_t r = 0; r < table.rowCount(); ++r) {
        SavedRow row{table.cell(r, kFilePath), table.cell(r, kArtist), table.cell(r, kTitle)};
        row.seconds = table.seconds(r);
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

    FileResult<PlaylistLineReader> reader = PlaylistLineReader::open(path);
    if (!reader) {
        context.prompts.showMessage(reader.error().message(), kLoadDialogTitle);
        return outcome;
    }

    PlaylistTable& table = playlist.table;
    const std::int64_t rowsBefore = table.rowCount();
    // Found before any row is appended: a new row's OrderNumber may repeat an old one.
    const std::optional<std::int64_t> selected = rowOfSelectedSong(playlist);
    const PlaylistCodec& codec = codecForPath(path);
    const std::string_view folder = folderOfPath(path);

    const auto stop = [&](const std::string& message) {
        context.prompts.showMessage(message, kLoadDialogTitle);
        if (table.rowCount() > rowsBefore)
            renumberKeepingTheSelection(playlist, context.slotNames, selected);
        return outcome;
    };
    // The lines are read here, in order; the songs they name are looked for and read
    // side by side ahead of their use, each row and message in the order of the lines.
    SongReads<ReadLine> reads(context.songReaders);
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
            if (reading.kind == LineReading::Kind::Skipped) continue;
            reads.submit([&readTrack = context.readTrack, i, line = std::string(reader->line()),
                          cut = reader->cut(), reading = std::move(reading)]() mutable {
                ReadLine read{i, std::move(line), cut, songOfReading(std::move(reading)), {}, {}};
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
        cells[kFilePath] = std::move(read.song.path);
        table.appendRow(cells, seconds);
    }
    if (readFailure) return stop(*readFailure);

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
    const std::vector<SavedRow> rows = rowsToSave(table, codec, context.readTrack);
    const PlaylistBytes file = codec.write(rows);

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

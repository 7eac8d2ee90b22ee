#include "playlistfile/PlaylistFiles.h"

#include <string_view>
#include <vector>

#include "platform/Paths.h"
#include "playlist/Sorting.h"
#include "playlistfile/PlaylistFormat.h"
#include "tags/IDTAG.h"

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

}  // namespace

TrackInfo readTrackInfoOf(const std::string& path, const VisibleEntry& entry) {
    if (entry.kind != EntryKind::File) return TrackInfo{};
    FileByteSource source(path, entry.size);
    return ReadTrackInfo(source);
}

FileCommandOutcome cmdOPEN_Click(Playlist& playlist, PlaylistFileState& state,
                                 const PlaylistFileContext& context) {
    FileCommandOutcome outcome;
    const std::optional<std::string> chosen =
        context.prompts.openFile(kLoadDialogTitle, startFolder(state, context), kPlaylistFilter);
    if (!chosen) return outcome;
    state.lastChosenPath = *chosen;

    const FileResult<std::string> contents = readRegularFile(*chosen);
    if (!contents) {
        context.prompts.showMessage(contents.error().message(), kLoadDialogTitle);
        return outcome;
    }

    PlaylistTable& table = playlist.table;
    const std::int64_t rowsBefore = table.rowCount();
    // Found before any row is appended: a new row's OrderNumber may repeat an old one.
    const std::optional<std::int64_t> selected = rowOfSelectedSong(playlist);
    const std::vector<std::string_view> lines = splitPlaylistLines(*contents);
    table.reserve(rowsBefore + static_cast<std::int64_t>(lines.size()));
    const auto exists = [](const std::string& path) -> std::optional<VisibleEntry> {
        const VisibleEntry entry = visibleEntry(path);
        if (entry.kind == EntryKind::Missing) return std::nullopt;
        return entry;
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto line = resolvePlaylistLine(lines[i], exists);
        if (!line.exists()) {
            context.prompts.showMessage(displayTextOfLine(lines[i]), kMissingFileTitle);
            continue;
        }
        const std::optional<std::string_view> category = categoryOfPath(line.path);
        if (!category) {
            context.prompts.showMessage(*chosen + ": line " + std::to_string(i + 1) + " (" +
                                            displayTextOfLine(lines[i]) +
                                            ") holds no path separator; the load stops there",
                                        kLoadDialogTitle);
            if (table.rowCount() > rowsBefore)
                renumberKeepingTheSelection(playlist, context.slotNames, selected);
            return outcome;
        }
        TrackInfo info = context.readTrack(line.path, *line.found);
        dropByteOrderMarks(info);
        RowCells cells{std::string(*category), std::move(info.Artist), std::move(info.Title),
                       std::string(), std::to_string(table.rowCount())};
        cells[kFilePath] = std::move(line.path);
        table.appendRow(std::move(cells));
    }

    playlist.artistLeftAligned = true;
    // Only a table that was empty gets row 0 current: otherwise the highlighted row and
    // SelectedRow would stop naming the same song.
    if (rowsBefore == 0 && table.rowCount() > 0) table.setCurrentRow(0);
    outcome.caption = playlistCaption(context.LibraryTotal, *chosen) + kImportedMarker;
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
        context.prompts.saveFile(kSaveDialogTitle, startFolder(state, context), kPlaylistFilter);
    if (!chosen || chosen->empty()) return outcome;
    state.lastChosenPath = *chosen;

    std::vector<std::string_view> paths;
    paths.reserve(static_cast<std::size_t>(table.rowCount()));
    for (std::int64_t r = 0; r < table.rowCount(); ++r) paths.push_back(table.cell(r, kFilePath));
    const PlaylistBytes file = writePlaylistBytes(paths);

    // An empty playlist is never written, least of all over an existing one.
    if (file.skipped.size() == paths.size()) {
        std::string text =
            "Nothing was saved to " + *chosen + ": the path of every song holds a line break.";
        for (const std::size_t i : file.skipped) text += "\n" + shownOnOneLine(paths[i]);
        context.prompts.showMessage(text, kSaveDialogTitle);
        return outcome;
    }
    FileWriter& writer = context.writer != nullptr ? *context.writer : FileWriter::posix();
    if (const FileStatus failure = replaceFile(*chosen, file.bytes, context.replace, writer)) {
        context.prompts.showMessage(failure->message(), kSaveDialogTitle);
        return outcome;
    }
    if (!file.skipped.empty()) {
        std::string text = "These songs were not saved: their path holds a line break.";
        for (const std::size_t i : file.skipped) text += "\n" + shownOnOneLine(paths[i]);
        context.prompts.showMessage(text, kSaveDialogTitle);
    }
    outcome.caption = playlistCaption(context.LibraryTotal, *chosen);
    return outcome;
}

}  // namespace kelvor

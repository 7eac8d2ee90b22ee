/*
 * Drives the window's load and save handlers from the command line. A path reaches them through
 * StreamPrompts::choose, which must come before the handler call, and the result is read back from
 * the returned caption and the count of messages shown. rewritePlaylist chains the two: one
 * playlist and one prompts object go from the load through the optional reorder to writePlaylist,
 * and a load that fails stops before anything is written.
 */
#include "cli/PlaylistOutput.h"

#include <ostream>

#include "cli/Progress.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"
#include "cli/StreamPrompts.h"
#include "playlist/SlotNames.h"
#include "playlistfile/M3uFormat.h"
#include "playlistfile/PlaylistCodec.h"
#include "playlistfile/PlaylistFiles.h"

namespace kelvor::cli {

bool writePlaylist(Playlist& playlist, const SlotNames& slotNames, std::int64_t libraryTotal,
                   const std::string& path, ReaderKind reader, StreamPrompts& prompts,
                   WriteChoices choices) {
    if (playlist.table.rowCount() == 0) {
        prompts.showMessage(path + ": the playlist is empty; nothing written", kSaveDialogTitle);
        return false;
    }
    PlaylistFileState state;
    PlaylistFileContext context{prompts, slotNames};
    context.LibraryTotal = libraryTotal;
    context.everyFormatByExtension = true;
    context.keepEverySong = choices.keepEverySong;
    context.fullPaths = choices.fullPaths;
    context.keptLines = choices.keptLines;
    context.readTrack = trackReaderOf(reader);
    prompts.choose(path);
    // The same prompts may already have counted messages from the load, so only new ones matter:
    // after 2 messages while loading, before is 2, and a silent save still returns true.
    const int before = prompts.messages();
    const FileCommandOutcome outcome = cmdSAVE_Click(playlist, state, context);
    // A saved file whose message names left-out rows is not the whole playlist.
    return outcome.caption.has_value() && prompts.messages() == before;
}

PlaylistFileContext loadContext(StreamPrompts& prompts, const SlotNames& noScanNames,
                                const std::string& programFolder, ReaderKind reader,
                                Progress& progress) {
    PlaylistFileContext context{prompts, noScanNames};
    context.LibraryTotal = Library{}.LibraryTotal;
    context.programFolder = programFolder;
    context.readTrack = trackReaderOf(reader);
    // Captures progress by reference, so progress must outlive the returned context.
    context.songRead = [&progress] { progress.step(); };
    return context;
}

int rewritePlaylist(const std::string& command, const std::string& in, const std::string& to,
                    const Console& console, const Reorder& reorder, bool fullPaths) {
    Progress progress(console.err, console.errIsTerminal, console.clock, console.columns);
    StreamPrompts prompts(command, console.err, &progress);
    const SlotNames names = slotNamesOf(Library{});
    const ReaderKind reader = readerKindSetting(console.programFolder);
    PlaylistFileContext context =
        loadContext(prompts, names, console.programFolder, reader, progress);
    context.keepEverySong = true;
    KeptM3uLines kept;
    // Codecs are compared by address, which relies on codecForPath handing back the very object
    // that m3uCodec() returns.
    const bool m3uToM3u = &codecForPath(in) == &m3uCodec() && &codecForPath(to) == &m3uCodec();
    // The kept lines have their places between songs, which a reorder would break up. The load and
    // the save share kept through this pointer, so it must live until writePlaylist returns.
    if (!reorder && m3uToM3u) context.keptLines = &kept;
    if (!reorder && !codecForPath(to).writesTrackInfo()) {
        // Nothing reads the songs' tags: each song found is only counted.
        context.readTrack = [](const std::string&, OpenedEntry*) { return TrackInfo{}; };
    }
    Playlist playlist;
    PlaylistFileState state;
    progress.phase("loading " + shown(in), "songs read");
    prompts.choose(in);
    // The load sets a caption only when it has read the file to its end.
    if (!cmdOPEN_Click(playlist, state, context).caption) return 1;
    // reorder may write to standard error without going through prompts, as spread does, so the
    // progress line has to be gone first.
    progress.clear();
    if (reorder) reorder(playlist, names);
    return writePlaylist(
               playlist, names, context.LibraryTotal, to, reader, prompts,
               {.keepEverySong = true, .fullPaths = fullPaths, .keptLines = context.keptLines})
               ? 0
               : 1;
}

bool fullPathsAsked(const ParsedArgs& parsed) {
    for (const ParsedOption& option : parsed.options) {
        if (option.id == OptionId::Absolute) return true;
    }
    return false;
}

// Returns no status: a failed write is told by out's finish, which is left to the caller.
void printRows(const PlaylistTable& table, StandardOutput& out) {
    for (std::int64_t r = 0; r < table.rowCount(); ++r) {
        appendRowLine(out.text(), table, r);
        out.sendIfFull();
    }
}

}  // namespace kelvor::cli

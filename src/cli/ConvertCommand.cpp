#include <ostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Options.h"
#include "cli/ShownText.h"
#include "platform/File.h"
#include "playlistfile/PlaylistCodec.h"
#include "playlistfile/PlaylistFiles.h"
#include "playlistfile/PlaylistFormat.h"

namespace kelvor::cli {

namespace {

// The songs of one playlist file, with what a format writes of each.
struct ReadSong {
    std::string path;
    SongDetails details;
};

}  // namespace

int runConvert(const std::vector<std::string>& args, const Console& console) {
    std::ostream& out = console.out;
    std::ostream& err = console.err;
    const CommandSpec& command = *findCommand("convert");
    int status = 0;
    const auto parsed = commandArgs(command, args, out, err, status);
    if (!parsed) return status;
    if (parsed->operands.size() != 2) return usageError(command, "needs IN and OUT", err);
    const std::string& in = parsed->operands[0];
    const std::string& to = parsed->operands[1];
    if (in.empty() || to.empty()) return usageError(command, "a file name is empty", err);

    FileResult<PlaylistLineReader> reader = PlaylistLineReader::open(in);
    if (!reader) {
        writeMessage(err, "convert", reader.error().message());
        return 1;
    }

    // The same steps as the window's load, each missing song reported and left out.
    const PlaylistCodec& from = codecForPath(in);
    const PlaylistCodec& writer = codecForPath(to);
    const std::string_view folder = folderOfPath(in);
    const TrackReader readTrack = trackReaderOf(readerKindSetting(console.programFolder));
    std::vector<ReadSong> songs;
    for (std::size_t i = 0;; ++i) {
        const FileResult<bool> more = reader->next();
        if (!more) {
            writeMessage(err, "convert", more.error().message());
            return 1;
        }
        if (!*more) break;
        SongOfLine line = songOfLine(from, *reader, i, folder);
        if (line.kind == SongOfLine::Kind::Skipped) continue;
        if (line.kind == SongOfLine::Kind::Missing) {
            writeMessage(err, "convert",
                         in + ": line " + std::to_string(i + 1) +
                             ": no such file, left out: " + shownLine(*reader));
            continue;
        }
        ReadSong song{std::move(line.path), {}};
        if (writer.writesTrackInfo())
            song.details = songDetailsOf(song.path, line.entry, readTrack);
        songs.push_back(std::move(song));
    }

    std::vector<SavedRow> rows;
    rows.reserve(songs.size());
    for (const ReadSong& song : songs)
        rows.push_back({song.path, song.details.artist, song.details.title, song.details.seconds});
    const PlaylistBytes file = writer.write(rows);
    for (const std::size_t i : file.skipped)
        writeMessage(
            err, "convert",
            "not written, the path holds a line break: " + displayTextOfLine(rows[i].path));
    if (const FileStatus failure = replaceFile(to, file.bytes)) {
        writeMessage(err, "convert", failure->message());
        return 1;
    }
    out.flush();
    return 0;
}

}  // namespace kelvor::cli

#pragma once

// What every player's format must do, for the fuzz targets of its reader: any line
// reads without a crash to a song from the root or no song; and the rows of any paths,
// written at any place and read back, give those paths in their order.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "playlistfile/M3uFormat.h"
#include "playlistfile/PlaylistCodec.h"
#include "playlistfile/PlaylistOracles.h"
#include "text/Utf8.h"

namespace kelvor::fuzz {

// The file's own lines as the load takes them: the lines it makes of the whole file
// for a format that reads it whole.
inline std::vector<std::string> linesAsLoaded(const PlaylistCodec& codec, std::string_view bytes) {
    const std::string text = codec.readsWholeFile(bytes.substr(0, 2))
                                 ? codec.linesOfWholeFile(bytes)
                                 : std::string(bytes);
    std::vector<std::string> lines;
    for (const std::string_view line : test::splitPlaylistLines(text)) lines.emplace_back(line);
    return lines;
}

// Each line read in `folder` (a full path): a song is a path from the root that can
// name a file, and so is each of its other forms; no song has no path. Returns the
// paths read, every form of each, for the writer.
inline std::vector<std::string> checkReadings(const PlaylistCodec& codec,
                                              const std::vector<std::string>& lines,
                                              std::string_view folder) {
    std::vector<std::string> read;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineReading reading = codec.read(lines[i], i, folder);
        if (reading.kind != LineReading::Kind::Path) {
            if (!reading.fallbacks.empty()) std::abort();
            if (reading.kind == LineReading::Kind::Skipped && !reading.path.empty()) std::abort();
            continue;
        }
        for (const std::string* path = &reading.path;;) {
            if (path->empty() || path->front() != '/' || !canNameAFile(*path)) std::abort();
            read.push_back(*path);
            const std::size_t next = static_cast<std::size_t>(path - &reading.path);
            if (next >= reading.fallbacks.size()) break;
            path = &reading.fallbacks[next];
        }
    }
    return read;
}

// Whether `path` holds a ".." component, which no path the save hands a writer holds.
inline bool hasDotDot(std::string_view path) {
    for (std::size_t at = path.find(".."); at != std::string_view::npos;
         at = path.find("..", at + 1)) {
        if ((at == 0 || path[at - 1] == '/') && (at + 2 == path.size() || path[at + 2] == '/'))
            return true;
    }
    return false;
}

// The rows of `paths` (full paths without "." or ".." components), with artists and
// titles taken from `texts`, and the texts a conversion would keep of an M3U file
// around them, written at `folder` and read back from the same place: the file is
// UTF-8 and its songs are the rows, each naming its own path (a path that can name no
// file reads as no file); an M3U file gives back the kept lines as UTF-8, in order.
inline void checkWrittenReadsBack(const PlaylistCodec& codec, const std::vector<std::string>& paths,
                                  const std::vector<std::string>& texts, std::string_view folder) {
    std::vector<std::string> kept;
    // What the load keeps: a line that names no song, past the first.
    const auto keptWhenRead = [](std::string_view line, std::size_t index) {
        return m3uCodec().read(line, index, "/").kind == LineReading::Kind::Skipped &&
               isKeptM3uLine(line, index);
    };
    for (const std::string& text : texts)
        if (keptWhenRead(text, 1)) kept.push_back(text);
    const std::span<const std::string> keptSpan(kept);
    std::vector<std::string> keptInOrder;
    const auto keep = [&](std::span<const std::string> lines) {
        for (const std::string& line : lines) keptInOrder.push_back(displayTextOfLine(line));
        return lines;
    };
    std::vector<SavedRow> rows;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SavedRow row;
        row.path = paths[i];
        // Rows take the kept lines in turn, before and after their #EXTINF line.
        const std::size_t at = kept.empty() ? 0 : i % kept.size();
        const std::size_t before = std::min<std::size_t>((kept.size() - at) / 2, 3);
        row.linesBefore = keep(keptSpan.subspan(at, before));
        const std::size_t after = std::min<std::size_t>(i % 2, kept.size() - at - before);
        row.linesAfterInfo = keep(keptSpan.subspan(at + before, after));
        if (!texts.empty()) {
            row.artist = texts[(i + 1) % texts.size()];
            row.title = i % 3 == 0 ? std::string_view() : texts[(i + 2) % texts.size()];
        }
        row.seconds = i % 2 == 0 ? -1 : static_cast<std::int64_t>(paths[i].size());
        rows.push_back(row);
    }
    const PlaylistBytes written =
        codec.write(rows, WrittenPlace{folder, keep(keptSpan.subspan(kept.size() / 2))});
    if (!written.skipped.empty() || !isValidUtf8(written.bytes)) std::abort();
    const std::string_view readFrom = folder.empty() ? std::string_view("/elsewhere") : folder;
    const std::vector<std::string> lines = linesAsLoaded(codec, written.bytes);
    std::size_t song = 0;
    std::vector<std::string> keptBack;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (keptWhenRead(lines[i], i)) keptBack.push_back(lines[i]);
        const LineReading reading = codec.read(lines[i], i, readFrom);
        if (reading.kind == LineReading::Kind::Skipped) continue;
        if (song >= paths.size()) std::abort();
        const std::string& path = paths[song++];
        if (!canNameAFile(path)) {
            if (reading.kind == LineReading::Kind::Path) std::abort();
            continue;
        }
        const auto found = resolveReading(
            reading, [&](const std::string& candidate) { return candidate == path; });
        if (!found.exists() || found.path != path) std::abort();
    }
    if (song != paths.size()) std::abort();
    if (&codec == &m3uCodec() && keptBack != keptInOrder) std::abort();
}

// The whole check over the bytes of a file of `codec`'s format: its lines read in a
// folder, then the paths they read and the lines taken as full paths written at the
// place the first byte chooses and read back.
inline void checkFormat(const PlaylistCodec& codec, std::string_view bytes) {
    const std::vector<std::string> lines = linesAsLoaded(codec, bytes);
    for (const std::string& line : lines)
        if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    std::vector<std::string> paths = checkReadings(codec, lines, "/music/lists");
    for (const std::string& line : lines)
        paths.push_back(withoutDotComponents(line.starts_with('/') ? line : "/" + line));
    std::erase_if(paths, [](const std::string& path) { return hasDotDot(path); });
    constexpr std::string_view kPlaces[] = {"", "/music", "/music/lists", "/"};
    const std::string_view place = kPlaces[bytes.empty() ? 0 : bytes[0] & 3];
    checkWrittenReadsBack(codec, paths, lines, place);
}

}  // namespace kelvor::fuzz

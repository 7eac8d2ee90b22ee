/*
 * Maps a path's extension to its playlist format and supplies the path and line helpers shared by
 * the load and the save. Every lookup goes through one constant table, and the callers differ only
 * in what they do when no row matches. The path helpers work on text alone: they never ask the
 * file system, and they leave ".." components in place. Those that return a view point into the
 * caller's path, which has to outlive the result.
 */
#include "playlistfile/PlaylistCodec.h"

#include <algorithm>

#include "platform/Paths.h"
#include "playlistfile/KvlFormat.h"
#include "playlistfile/M3uFormat.h"
#include "playlistfile/PlsFormat.h"
#include "playlistfile/XspfFormat.h"
#include "text/Cp1252.h"
#include "text/Utf8.h"

namespace kelvor {

namespace {

// The codec is held as its accessor function, so the table stays constexpr and a codec is fetched
// only once its row is picked.
struct CodecRow {
    std::string_view extension;  // lower case, with its dot
    const PlaylistCodec& (*codec)();
    bool savedByTheWindow;  // the save writes this format for a name with this extension
};

// One row per format; a name that ends in none of these is a .kvl file.
constexpr CodecRow kCodecs[] = {
    {".kvl", kvlCodec, true}, {".m3u", m3uCodec, false},  {".m3u8", m3u8Codec, true},
    {".pls", plsCodec, true}, {".xspf", xspfCodec, true},
};

// Only `text` is folded to lower case, so a suffix with a capital in it would never match.
bool endsWithNoCase(std::string_view text, std::string_view lowerSuffix) {
    if (text.size() < lowerSuffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - lowerSuffix.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != lowerSuffix[i]) return false;
    }
    return true;
}

// The order of the rows does not affect the match: "a.m3u8" does not end in ".m3u".
const CodecRow* rowFor(std::string_view path) {
    for (const CodecRow& row : kCodecs) {
        if (endsWithNoCase(path, row.extension)) return &row;
    }
    return nullptr;
}

}  // namespace

const PlaylistCodec& codecForPath(std::string_view path) {
    const CodecRow* row = rowFor(path);
    return row != nullptr ? row->codec() : kvlCodec();
}

bool hasPlaylistExtension(std::string_view path) {
    return rowFor(path) != nullptr;
}

std::string playlistExtensionList() {
    std::string list;
    for (const CodecRow& row : kCodecs) {
        if (!list.empty()) list += ", ";
        list += row.extension;
    }
    return list;
}

// A .m3u name has a row but is not marked for saving, so it gets the .kvl format here, while
// codecForPath() gives it M3U.
const PlaylistCodec& codecForSaving(std::string_view path) {
    const CodecRow* row = rowFor(path);
    return row != nullptr && row->savedByTheWindow ? row->codec() : kvlCodec();
}

std::string_view folderOfPath(std::string_view path) {
    const std::size_t slash = path.rfind(kPathSeparator);
    if (slash == std::string_view::npos) return {};
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string withoutDotComponents(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(kPathSeparator, start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() && !out.empty()) {
            // "//" is one separator to the kernel; a trailing one stays.
        } else if (part != ".") {
            out.append(part);
            if (end < path.size()) out += kPathSeparator;
        } else if (end == path.size() && !out.empty() && out.size() > 1) {
            // The size test keeps the slash of "/.", which is the root.
            out.pop_back();  // "a/." is the folder a
        }
        start = end + 1;
    }
    // "." alone, or "./": the folder itself.
    if (out.empty() && !path.empty()) return std::string(1, '.');
    return out;
}

// ".." stays: "../a.mp3" from "/m/x" gives "/m/x/../a.mp3".
std::string pathFromFolder(std::string_view folder, std::string_view name) {
    if (folder.empty() || (!name.empty() && name.front() == kPathSeparator))
        return withoutDotComponents(name);
    std::string out(folder);
    if (out.back() != kPathSeparator) out += kPathSeparator;
    out += name;
    return withoutDotComponents(out);
}

std::optional<std::string_view> pathUnderFolder(std::string_view path, std::string_view folder) {
    if (folder.empty() || !path.starts_with(folder)) return std::nullopt;
    std::string_view rest = path.substr(folder.size());
    if (folder.back() != kPathSeparator) {
        // Without this test "/music/a.mp3" would count as lying under "/mu".
        if (!rest.starts_with(kPathSeparator)) return std::nullopt;
        rest.remove_prefix(1);
    }
    if (rest.empty()) return std::nullopt;
    return rest;
}

bool canNameAFile(std::string_view line) {
    return line.find('\0') == std::string_view::npos;
}

std::string displayTextOfLine(std::string_view line) {
    // UTF-8 is tested first because Windows-1252 would turn the two bytes of one accented letter
    // into two characters.
    if (isValidUtf8(line)) return std::string(line);
    return cp1252ToUtf8(line);
}

std::optional<std::string_view> categoryOfPath(std::string_view path) {
    const std::size_t last = path.rfind(kPathSeparator);
    if (last == std::string_view::npos) return std::nullopt;
    const std::string_view folder = path.substr(0, last);
    const std::size_t before = folder.rfind(kPathSeparator);
    // With a single separator the folder is all the text before it: "Rock/a.mp3" gives "Rock".
    return before == std::string_view::npos ? folder : folder.substr(before + 1);
}

}  // namespace kelvor

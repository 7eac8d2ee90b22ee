// The M3U and M3U8 readers over bytes: each line through both formats' read, with an
// existence answer held in memory; the file:// URI of every line taken as a path
// decodes back to it; every path the M3U8 writer writes reads back as itself; and the
// piecewise line reader, fed the same bytes from a file in memory in pieces whose size
// the input chooses, gives the lines the whole-buffer split gives; and, as for PLS and
// XSPF, any path read or line taken as one, written at any place among the lines a
// conversion keeps, reads back as itself, the kept lines in their order.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "PlaylistFormatChecks.h"
#include "playlist/TrackReader.h"
#include "playlistfile/KvlFormat.h"
#include "playlistfile/M3uFormat.h"
#include "playlistfile/PlaylistCodec.h"
#include "playlistfile/PlaylistLines.h"
#include "playlistfile/PlaylistOracles.h"
#include "text/Utf8.h"

namespace {

using kelvor::LineReading;

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// What either format must give for any line.
void checkReading(const LineReading& reading, std::string_view line, std::size_t index,
                  std::string_view folder, bool linesMayBeCp1252) {
    if (index == 0 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    const std::size_t first = line.find_first_not_of(" \t");
    const bool skipped = isBlank(line) || line[first] == '#';
    if ((reading.kind == LineReading::Kind::Skipped) != skipped) std::abort();
    if (reading.kind != LineReading::Kind::Path) {
        if (!reading.path.empty() || !reading.fallbacks.empty()) std::abort();
        return;
    }
    // A path read from a file in an absolute folder is absolute, and names a file.
    if (reading.path.empty() || !kelvor::canNameAFile(reading.path)) std::abort();
    if (!folder.empty() && reading.path.front() != '/') std::abort();
    (void)linesMayBeCp1252;
    for (const std::string& other : reading.fallbacks) {
        if (other.empty() || !kelvor::canNameAFile(other)) std::abort();
        if (!folder.empty() && other.front() != '/') std::abort();
    }
}

// The lines of `bytes` from a file in memory, read `pieceSize` bytes at a time and
// kept up to `longestLine` bytes, must be the whole-buffer split's, cut where long.
void checkPiecewise(std::string_view bytes, const std::vector<std::string_view>& lines,
                    std::size_t pieceSize, std::size_t longestLine) {
    const int fd = memfd_create("m3u_fuzz", MFD_CLOEXEC);
    if (fd < 0) return;  // no memory file here: nothing to compare
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    {
        auto reader = kelvor::PlaylistLineReader::open("/proc/self/fd/" + std::to_string(fd),
                                                       pieceSize, longestLine);
        if (!reader) std::abort();
        for (std::size_t i = 0;; ++i) {
            const auto more = reader->next();
            if (!more) std::abort();
            if (!*more) {
                if (i != lines.size()) std::abort();
                break;
            }
            if (i >= lines.size()) std::abort();
            const std::string_view whole = lines[i];
            const bool cut = whole.size() > longestLine;
            if (reader->cut() != cut) std::abort();
            if (reader->line() != whole.substr(0, longestLine)) std::abort();
        }
    }
    close(fd);
}

// The M3U8 writer over rows made from the lines (full paths without "." components): the file is
// valid UTF-8, one line per header, tag and path, LF-ended; each path line reads back, in either
// format, as the row's path.
void checkWritten(const std::vector<std::string_view>& lines) {
    std::vector<std::string> paths;
    paths.reserve(lines.size());
    for (std::string_view line : lines)
        // A written path has no "." component: the save gives the writer kernel paths.
        paths.push_back(kelvor::withoutDotComponents(
            line.starts_with('/') ? std::string(line) : "/" + std::string(line)));
    std::vector<kelvor::SavedRow> rows;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        kelvor::SavedRow row;
        row.path = paths[i];
        row.artist = lines[(i + 1) % lines.size()];
        row.title = i % 3 == 0 ? std::string_view() : lines[(i + 2) % lines.size()];
        row.seconds = i % 2 == 0 ? -1 : static_cast<std::int64_t>(lines[i].size());
        rows.push_back(row);
    }
    const kelvor::PlaylistBytes written = kelvor::m3u8Codec().write(rows);
    if (!written.skipped.empty()) std::abort();
    const std::string& out = written.bytes;
    if (!out.starts_with("#EXTM3U\n") || out.back() != '\n') std::abort();
    if (out.find('\r') != std::string::npos || !kelvor::isValidUtf8(out)) std::abort();
    const std::vector<std::string_view> back = kelvor::test::splitPlaylistLines(out);
    if (back.size() != 1 + 2 * rows.size()) std::abort();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!back[1 + 2 * i].starts_with("#EXTINF:")) std::abort();
        const std::size_t index = 2 + 2 * i;
        const std::string& path = paths[i];
        for (const kelvor::PlaylistCodec* codec : {&kelvor::m3u8Codec(), &kelvor::m3uCodec()}) {
            const LineReading reading = codec->read(back[index], index, "/elsewhere");
            if (!kelvor::canNameAFile(path)) {
                if (reading.kind == LineReading::Kind::Path) std::abort();
                continue;
            }
            const auto found = kelvor::resolveReading(
                reading, [&](const std::string& candidate) { return candidate == path; });
            if (!found.exists() || found.path != path) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = kelvor::test::splitPlaylistLines(bytes);

    // The first byte chooses the folder the playlist is in; every other line, in one
    // of its read forms, names a file.
    const std::string_view folder = size > 0 && (data[0] & 1) ? "" : "/music/lists";
    std::set<std::string> present;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        const LineReading reading = kelvor::m3uCodec().read(lines[i], i, folder);
        if (!reading.fallbacks.empty() && i % 4 == 2) {
            present.insert(reading.fallbacks.front());
        } else {
            present.insert(reading.path);
        }
    }
    const auto exists = [&](const std::string& path) { return present.count(path) > 0; };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
        const LineReading m3u = kelvor::m3uCodec().read(line, i, folder);
        const LineReading m3u8 = kelvor::m3u8Codec().read(line, i, folder);
        checkReading(m3u, line, i, folder, true);
        checkReading(m3u8, line, i, folder, false);
        // The two names read alike.
        if (m3u.kind != m3u8.kind || m3u.path != m3u8.path || m3u.fallbacks != m3u8.fallbacks)
            std::abort();

        const auto resolved = kelvor::resolveReading(m3u, exists);
        const bool named =
            m3u.kind == LineReading::Kind::Path &&
            (exists(m3u.path) || std::any_of(m3u.fallbacks.begin(), m3u.fallbacks.end(), exists));
        if (resolved.exists() != named) std::abort();

        // The URI of a line taken as an absolute path decodes back to it.
        const std::string path =
            line.starts_with('/') ? std::string(line) : "/" + std::string(line);
        const std::string uri = kelvor::fileUriOf(path);
        const auto decoded = kelvor::pathOfFileUri(uri);
        if (!decoded || *decoded != path) std::abort();
        if (!kelvor::startsWithUrlScheme(uri)) std::abort();
        // Whatever a line's URI decoding gives is a path from the root.
        if (const auto any = kelvor::pathOfFileUri(line); any && !any->starts_with('/'))
            std::abort();

        if (const auto seconds = kelvor::secondsOfDuration(line); seconds && *seconds < 0)
            std::abort();
    }

    if (!lines.empty()) checkWritten(lines);
    // The checks every player's format shares, with the lines a conversion keeps.
    kelvor::fuzz::checkFormat(kelvor::m3u8Codec(), bytes);

    // The second byte chooses the piece size, the third how long a line is kept.
    const std::size_t pieceSize = size > 1 ? 1 + data[1] % 64 : 1;
    const std::size_t longestLine =
        size > 2 && (data[2] & 0x80) ? data[2] & 0x3F : kelvor::PlaylistLineReader::kLongestLine;
    checkPiecewise(bytes, lines, pieceSize, longestLine);
    return 0;
}

// The .kvl playlist reader over bytes: the lines, each line's path with an existence
// answer held in memory, its text to show and its category. Every path written must
// come back as itself from a file that names it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "playlistfile/KvlFormat.h"
#include "playlistfile/PlaylistCodec.h"
#include "playlistfile/PlaylistOracles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines = kelvor::test::splitPlaylistLines(bytes);

    // Every other line names a file, in its decoded form: the reader must try both.
    std::set<std::string> present;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        present.insert(i % 4 == 0 ? std::string(lines[i]) : kelvor::decodePlaylistLine(lines[i]));
    }
    auto exists = [&](const std::string& path) { return present.count(path) > 0; };
    for (std::string_view line : lines) {
        if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
        auto resolved = kelvor::test::resolvePlaylistLine(line, exists);
        // A line that cannot name a file is never looked up.
        bool named = kelvor::canNameAFile(line) && exists(resolved.path);
        if (resolved.exists() != named) std::abort();
        (void)kelvor::displayTextOfLine(line);
        (void)kelvor::categoryOfPath(resolved.path);
    }

    // The lines as paths to write: each one that fits comes back from the written file.
    kelvor::PlaylistBytes written = kelvor::writePlaylistBytes(lines);
    std::vector<std::string_view> back = kelvor::test::splitPlaylistLines(written.bytes);
    if (back.size() + written.skipped.size() != lines.size()) std::abort();
    std::size_t next = 0, skip = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (skip < written.skipped.size() && written.skipped[skip] == i) {
            ++skip;
            continue;
        }
        std::string_view path = lines[i];
        std::string_view line = back[next++];
        if (line != kelvor::encodePlaylistPath(path)) std::abort();
        if (!kelvor::canNameAFile(path)) continue;
        auto found = kelvor::test::resolvePlaylistLine(
            line, [&](const std::string& candidate) { return candidate == path; });
        if (!found.exists() || found.path != path) std::abort();
    }
    return 0;
}

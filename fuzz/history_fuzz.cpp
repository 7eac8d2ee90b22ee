// The drawn history file over bytes: whatever the reader accepts is written again as a
// file that reads back as the same paths, and a file in the written form (the current
// first line, one plain path a line: no escape, TAB, CR, blank line or byte-order mark)
// is written again as itself; damage is one line and a reason. The input split at its NULs (no path
// holds one) is also a list of paths, and its file reads back as that list. A decoder
// fed the input in pieces agrees with the whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "history/HistoryFile.h"
#include "text/Utf8.h"

namespace {

// The file for `paths`: valid UTF-8, one LF per line and no CR, and it reads back as
// `paths`, less those whose line the writer refuses as too long for the reader.
void checkRoundTrip(const std::vector<std::string>& paths) {
    const std::string file = kelvor::encodeHistory(paths);
    if (!kelvor::isValidUtf8(file) || file.find('\r') != std::string::npos) std::abort();
    std::vector<std::string> kept;
    std::string line;
    for (const std::string& p : paths)
        if (kelvor::appendHistoryLine(line, p)) kept.push_back(p);
    if (static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')) != kept.size() + 1)
        std::abort();
    const kelvor::DecodedHistory back = kelvor::decodeHistory(file);
    if (!back.ok || back.paths.strings() != kept) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const kelvor::DecodedHistory decoded = kelvor::decodeHistory(bytes);
    if (decoded.ok) {
        const std::vector<std::string> paths = decoded.paths.strings();
        for (const std::string& path : paths)
            if (path.empty()) std::abort();
        checkRoundTrip(paths);
        // The list read writes the same file as the paths it holds.
        if (kelvor::encodeHistory(decoded.paths) != kelvor::encodeHistory(paths)) std::abort();
        const std::string first = std::string(kelvor::kHistoryFirstLine) + '\n';
        if (bytes.starts_with(first) && bytes.find_first_of("\\\t\r") == std::string_view::npos &&
            bytes.find("\n\n") == std::string_view::npos) {
            std::string again = kelvor::encodeHistory(decoded.paths);
            if (again != bytes && again != std::string(bytes) + '\n') std::abort();
        }
    } else {
        const auto lines = std::count(bytes.begin(), bytes.end(), '\n') + 1;
        if (decoded.damage.line < 1 || decoded.damage.line > lines) std::abort();
        if (decoded.damage.reason.empty() || !decoded.paths.empty()) std::abort();
    }

    // Fed a piece at a time (the pieces' size taken from the first byte), the decoder
    // gives what it gives fed the bytes at once.
    std::vector<std::string> streamed;
    kelvor::HistoryDecoder decoder([&streamed](std::string_view p) { streamed.emplace_back(p); });
    const std::size_t piece = size == 0 ? 1 : data[0] % 64 + 1;
    for (std::size_t at = 0; at < size && decoder.ok(); at += piece)
        decoder.feed(bytes.substr(at, piece));
    decoder.feed({});
    if (decoder.ok() != decoded.ok) std::abort();
    if (decoded.ok ? streamed != decoded.paths.strings()
                   : decoder.damage().line != decoded.damage.line ||
                         decoder.damage().reason != decoded.damage.reason)
        std::abort();

    std::vector<std::string> split;
    for (std::size_t from = 0; from <= bytes.size();) {
        std::size_t nul = bytes.find('\0', from);
        if (nul == std::string_view::npos) nul = bytes.size();
        if (nul > from) split.emplace_back(bytes.substr(from, nul - from));
        from = nul + 1;
    }
    checkRoundTrip(split);
    return 0;
}

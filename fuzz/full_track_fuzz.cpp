// The full track reader over bytes in memory: the same record on a second read, every
// text of it UTF-8 and Utf8 set. The input also goes through the ID3v2 text pieces on
// their own: every encoding decodes to UTF-8 (Windows-1252 back to the very bytes,
// UTF-8 that is well-formed and unmarked to itself), the joined values have no space at
// either end, and undoing unsynchronisation drops the 00 of each FF 00 and nothing else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tags/ByteSource.h"
#include "tags/IDTAG.h"
#include "tags/Id3Text.h"
#include "text/Cp1252.h"
#include "text/Utf8.h"

namespace {

using kelvor::Id3Encoding;

constexpr std::size_t kTextPieceBytes = 2048;

void check(bool holds) {
    if (!holds) std::abort();
}

kelvor::TrackInfo readFull(const std::uint8_t* data, std::size_t size) {
    kelvor::MemoryByteSource source(std::vector<std::uint8_t>(data, data + size));
    return kelvor::readTrackInfo(kelvor::ReaderKind::Full, source, ",");
}

std::size_t occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size()))
        ++n;
    return n;
}

void checkTextPieces(std::string_view bytes) {
    for (const std::uint8_t byte : {0, 1, 2, 3, 0x7F}) {
        const Id3Encoding encoding = kelvor::id3EncodingOf(byte);
        const std::string one = kelvor::decodeId3String(bytes, encoding);
        check(kelvor::isValidUtf8(one));
        const std::string values = kelvor::decodeId3Values(bytes, encoding);
        check(kelvor::isValidUtf8(values));
        check(values.empty() || (values.front() != ' ' && values.back() != ' '));
        const std::size_t end = kelvor::stringEnd(bytes, encoding);
        check(end <= bytes.size());
        if (end < bytes.size()) {
            check(bytes[end] == '\0');
            if (kelvor::terminatorWidth(encoding) == 2)
                check(end % 2 == 0 && bytes[end + 1] == '\0');
        }
    }
    const auto latin = kelvor::utf8ToCp1252(kelvor::decodeId3String(bytes, Id3Encoding::Latin));
    check(latin && *latin == bytes);
    if (kelvor::isValidUtf8(bytes) && !bytes.starts_with("\xEF\xBB\xBF"))
        check(kelvor::decodeId3String(bytes, Id3Encoding::Utf8) == bytes);

    // Each FF 00 loses its 00 (two such pairs never overlap), every other byte stays in
    // its order, and an FF 00 left afterwards is the FF and the second 00 of FF 00 00.
    const std::string out = kelvor::undoUnsynchronisation(bytes);
    using namespace std::string_view_literals;
    check(out.size() == bytes.size() - occurrences(bytes, "\xFF\0"sv));
    check(occurrences(out, "\xFF\0"sv) == occurrences(bytes, "\xFF\0\0"sv));
    std::size_t at = 0;
    for (const char c : out) {
        while (at < bytes.size() && bytes[at] != c) ++at;
        check(at < bytes.size());
        ++at;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kelvor::TrackInfo info = readFull(data, size);
    check(info.Utf8);
    kelvor::forEachField(info, [](const char*, const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
            check(kelvor::isValidUtf8(value));
    });
    check(readFull(data, size) == info);
    // The texts of tag frames are short: the pieces take the first bytes, so a large
    // input still costs about what the reader costs.
    checkTextPieces(
        std::string_view(reinterpret_cast<const char*>(data), std::min(size, kTextPieceBytes)));
    return 0;
}

// The XSPF reader over bytes: the whole file becomes one line per track's location,
// each reads to a song from the root or none, and every path it reads, and every line
// taken as a full path, written as XSPF at a place the input chooses reads back as
// itself, the songs in their order.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PlaylistFormatChecks.h"
#include "playlistfile/XspfFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelvor::fuzz::checkFormat(kelvor::xspfCodec(),
                              std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

// The track reader over bytes in memory: the ID3v2 tag, the first MPEG frame header and
// the ID3v1 tag of whatever the input holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tags/ByteSource.h"
#include "tags/IDTAG.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelvor::MemoryByteSource source(std::vector<std::uint8_t>(data, data + size));
    kelvor::TrackInfo info = kelvor::ReadTrackInfo(source, ",");
    // Reading the same bytes again gives the same record.
    kelvor::MemoryByteSource again(std::vector<std::uint8_t>(data, data + size));
    if (!(kelvor::ReadTrackInfo(again, ",") == info)) std::abort();
    return 0;
}

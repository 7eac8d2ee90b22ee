#include "tags/FullReader.h"

#include "tags/ByteWindow.h"
#include "tags/Id3v1Tag.h"
#include "tags/Id3v2Tag.h"
#include "tags/MpegHeader.h"
#include "text/Cp1252.h"

namespace kelvor {

// For now the classic stages, their texts decoded.
TrackInfo readFullTrackInfo(ByteSource& source, std::string_view decimalSeparator) {
    TrackInfo info;
    ByteWindow window(source);
    const std::int64_t scanPosition = readId3v2(window, info);
    readMpegHeader(window, scanPosition, decimalSeparator, info);
    readId3v1(window, info);
    forEachField(info, [](const char*, auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
            const_cast<std::string&>(value) = cp1252ToUtf8(value);
    });
    info.Utf8 = true;
    return info;
}

}  // namespace kelvor

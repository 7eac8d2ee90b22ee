#include "playlist/TrackReader.h"

#include "tags/IDTAG.h"

namespace kelvor {

TrackInfo readTrackFromFile(const std::string& path, const VisibleEntry* entry) {
    return entry != nullptr ? ReadTrackInfo(path, *entry) : ReadTrackInfo(path);
}

}  // namespace kelvor

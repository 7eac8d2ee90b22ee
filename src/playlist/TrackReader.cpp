#include "playlist/TrackReader.h"

#include "tags/IDTAG.h"

namespace kelvor {

TrackInfo readTrackFromFile(const std::string& path, const VisibleEntry& entry) {
    return ReadTrackInfo(path, entry);
}

}  // namespace kelvor

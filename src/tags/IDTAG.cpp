/*
 * Builds a TrackInfo by running three tag readers over one ByteWindow, each given the same info.
 * The path overloads end in the ByteSource one: an entry that is not a file gives a default
 * TrackInfo, any other is wrapped in a FileByteSource first.
 */
#include "tags/IDTAG.h"

#include "platform/Paths.h"
#include "tags/ByteWindow.h"
#include "tags/Id3v1Tag.h"
#include "tags/Id3v2Tag.h"
#include "tags/MpegHeader.h"

namespace kelvor {

TrackInfo ReadTrackInfo(ByteSource& source, std::string_view decimalSeparator) {
    TrackInfo info;
    ByteWindow window(source);
    // This call comes first because it returns the position handed to readMpegHeader.
    const std::int64_t scanPosition = readId3v2(window, info);
    readMpegHeader(window, scanPosition, decimalSeparator, info);
    readId3v1(window, info);
    return info;
}

TrackInfo ReadTrackInfo(ByteSource& source) {
    return ReadTrackInfo(source, localeDecimalSeparator());
}

TrackInfo ReadTrackInfo(const std::string& path, EntryKind* found) {
    OpenedEntry opened = openVisibleEntry(path);
    // Set before the kind is tested, so the caller learns it even when the result is empty.
    if (found != nullptr) *found = opened.entry.kind;
    if (opened.entry.kind != EntryKind::File) return TrackInfo{};
    FileByteSource source(std::move(opened.handle), opened.entry.size);
    return ReadTrackInfo(source);
}

TrackInfo ReadTrackInfo(const std::string& path, const VisibleEntry& entry) {
    if (entry.kind != EntryKind::File) return TrackInfo{};
    // The length comes from the existence check: one system call fewer per song.
    FileByteSource source(path, entry.size);
    return ReadTrackInfo(source);
}

TrackInfo ReadTrackInfo(const std::string& path, OpenedEntry& opened) {
    if (opened.entry.kind != EntryKind::File) return TrackInfo{};
    // Without a valid handle the path is opened again, keeping the size already found.
    if (!opened.handle.valid()) return ReadTrackInfo(path, opened.entry);
    FileByteSource source(std::move(opened.handle), opened.entry.size);
    return ReadTrackInfo(source);
}

}  // namespace kelvor

/*
 * Turns a path or a byte source into a TrackInfo. The path overloads settle what is at the path,
 * wrap a file in a FileByteSource and hand it to the source overloads, where the reader is chosen
 * and the stages run. The capitalised overloads are the same calls fixed to the classic reader.
 */
#include "tags/IDTAG.h"

#include <new>

#include "platform/Paths.h"
#include "tags/ByteWindow.h"
#include "tags/FullReader.h"
#include "tags/Id3v1Tag.h"
#include "tags/Id3v2Tag.h"
#include "tags/MpegHeader.h"

namespace kelvor {

namespace {

TrackInfo emptyRecord(ReaderKind kind) {
    TrackInfo info;
    info.Utf8 = kind == ReaderKind::Full;
    return info;
}

}  // namespace

TrackInfo readTrackInfo(ReaderKind kind, ByteSource& source, std::string_view decimalSeparator) {
    try {
        if (kind == ReaderKind::Full) return readFullTrackInfo(source, decimalSeparator);
        TrackInfo info;
        ByteWindow window(source);
        // One window serves the three stages, so bytes already held need no second read. The tag
        // stage must come first: it gives the position where the search for the frame header
        // starts.
        const std::int64_t scanPosition = readId3v2(window, info);
        readMpegHeader(window, scanPosition, decimalSeparator, info);
        readId3v1(window, info);
        return info;
    } catch (const std::bad_alloc&) {
        // Memory that could not be had is this song's failure: a record with nothing read,
        // as for a file that cannot be opened.
        TrackInfo info = emptyRecord(kind);
        info.V1Genre = -1;
        return info;
    }
}

TrackInfo readTrackInfo(ReaderKind kind, ByteSource& source) {
    // The separator is a temporary string that lives until the call returns, so the view passed on
    // stays valid.
    return readTrackInfo(kind, source, localeDecimalSeparator());
}

TrackInfo readTrackInfo(ReaderKind kind, const std::string& path, EntryKind* found) {
    OpenedEntry opened = openVisibleEntry(path);
    // Set before the kind is tested, so the caller also learns why a record is empty.
    if (found != nullptr) *found = opened.entry.kind;
    if (opened.entry.kind != EntryKind::File) return emptyRecord(kind);
    FileByteSource source(std::move(opened.handle), opened.entry.size);
    return readTrackInfo(kind, source);
}

TrackInfo readTrackInfo(ReaderKind kind, const std::string& path, const VisibleEntry& entry) {
    if (entry.kind != EntryKind::File) return emptyRecord(kind);
    // The length comes from the existence check: one system call fewer per song.
    FileByteSource source(path, entry.size);
    return readTrackInfo(kind, source);
}

TrackInfo readTrackInfo(ReaderKind kind, const std::string& path, OpenedEntry& opened) {
    if (opened.entry.kind != EntryKind::File) return emptyRecord(kind);
    // Without an open file, the path is opened here with the length already known.
    if (!opened.handle.valid()) return readTrackInfo(kind, path, opened.entry);
    // The handle moves out of the caller's `opened` into the source.
    FileByteSource source(std::move(opened.handle), opened.entry.size);
    return readTrackInfo(kind, source);
}

TrackInfo ReadTrackInfo(ByteSource& source, std::string_view decimalSeparator) {
    return readTrackInfo(ReaderKind::Classic, source, decimalSeparator);
}

TrackInfo ReadTrackInfo(ByteSource& source) {
    return readTrackInfo(ReaderKind::Classic, source);
}

TrackInfo ReadTrackInfo(const std::string& path, EntryKind* found) {
    return readTrackInfo(ReaderKind::Classic, path, found);
}

TrackInfo ReadTrackInfo(const std::string& path, const VisibleEntry& entry) {
    return readTrackInfo(ReaderKind::Classic, path, entry);
}

TrackInfo ReadTrackInfo(const std::string& path, OpenedEntry& opened) {
    return readTrackInfo(ReaderKind::Classic, path, opened);
}

}  // namespace kelvor

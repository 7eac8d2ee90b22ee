#include "tags/Id3v2FullTag.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "tags/ByteOrder.h"
#include "tags/Id3Text.h"
#include "tags/KeptText.h"
#include "text/Blanks.h"
#include "text/Cp1252.h"

namespace kelvor {

namespace {

// The bytes after the tag that the header stage reads: a first frame (1,728 bytes at
// most, Layer II at 384 kbit/s and 32 kHz) with its Xing/Info or VBRI fields, and the
// header of the frame after it.
constexpr std::int64_t kHeaderReach = 1800;

// The bytes of a frame's data that are read for its text: enough for a kept text of
// kKeptTextCap in any encoding (a character of UTF-16 or Windows-1252 never gives less
// than one byte of UTF-8 for two), so what is past them would be cut anyway.
constexpr std::int64_t kFrameReadCap = 4 * static_cast<std::int64_t>(kKeptTextCap);

enum class FrameKind { Text, Comment, Url, RecordingTime };

struct KnownFrame {
    char id[5];    // 2.3 and 2.4
    char id22[4];  // 2.2
    std::string TrackInfo::*field;
    FrameKind kind;
};

constexpr KnownFrame kKnownFrames[] = {
    {"TIT2", "TT2", &TrackInfo::Title, FrameKind::Text},
    {"TPE1", "TP1", &TrackInfo::Artist, FrameKind::Text},
    {"TALB", "TAL", &TrackInfo::Album, FrameKind::Text},
    {"TYER", "TYE", &TrackInfo::Year, FrameKind::Text},
    {"TDRC", "", &TrackInfo::Year, FrameKind::RecordingTime},
    {"COMM", "COM", &TrackInfo::Comment, FrameKind::Comment},
    {"TRCK", "TRK", &TrackInfo::Track, FrameKind::Text},
    {"TCON", "TCO", &TrackInfo::Genre, FrameKind::Text},
    {"TCOM", "TCM", &TrackInfo::Composer, FrameKind::Text},
    {"TOPE", "TOA", &TrackInfo::OriginalArtist, FrameKind::Text},
    {"TCOP", "TCR", &TrackInfo::Copyright, FrameKind::Text},
    {"WXXX", "WXX", &TrackInfo::Url, FrameKind::Url},
    {"TENC", "TEN", &TrackInfo::EncodedBy, FrameKind::Text},
};

const KnownFrame* knownFrame(const std::uint8_t* id, int major) {
    for (const KnownFrame& f : kKnownFrames) {
        if (major == 2 ? std::memcmp(id, f.id22, 3) == 0 && f.id22[0] != '\0'
                       : std::memcmp(id, f.id, 4) == 0)
            return &f;
    }
    return nullptr;
}

bool isIdChar(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isFrameId(const std::uint8_t* id, std::size_t n) {
    return std::all_of(id, id + n, isIdChar);
}

// What the frames found so far have filled.
struct FrameReading {
    TrackInfo& info;
    bool commentHasDescription = false;
    bool commentTaken = false;
    std::string recordingTime;
};

void takeFrameText(const KnownFrame& frame, std::string_view data, FrameReading& reading);

void takeFrame(const KnownFrame& frame, std::string_view data, FrameReading& reading) {
    takeFrameText(frame, data, reading);
    capKeptText(reading.info.*frame.field, true);
    capKeptText(reading.recordingTime, true);
}

void takeFrameText(const KnownFrame& frame, std::string_view data, FrameReading& reading) {
    if (data.empty()) return;
    const Id3Encoding encoding = id3EncodingOf(static_cast<std::uint8_t>(data[0]));
    data.remove_prefix(1);
    std::string& field = reading.info.*frame.field;
    switch (frame.kind) {
        case FrameKind::Text:
            if (!field.empty()) return;
            field = decodeId3Values(data, encoding);
            if (frame.field == &TrackInfo::Genre) {
                // A genre by number, "(17)Rock" or "(17)", keeps what follows it.
                const auto close = field.find(')');
                if (field.starts_with('(') && close != std::string::npos) field.erase(0, close + 1);
            }
            return;
        case FrameKind::RecordingTime:
            if (reading.recordingTime.empty())
                reading.recordingTime = decodeId3Values(data, encoding);
            return;
        case FrameKind::Comment: {
            // Language (3 bytes), a short description, then the text.
            if (data.size() < 3) return;
            data.remove_prefix(3);
            const std::size_t end = stringEnd(data, encoding);
            const bool described = end > 0;
            if (reading.commentTaken && (described || !reading.commentHasDescription)) return;
            std::string_view text = end >= data.size()
                                        ? std::string_view{}
                                        : data.substr(end + terminatorWidth(encoding));
            std::string value = decodeId3Values(text, encoding);
            if (value.empty() && reading.commentTaken) return;
            field = std::move(value);
            reading.commentTaken = !field.empty();
            reading.commentHasDescription = described;
            return;
        }
        case FrameKind::Url: {
            if (!field.empty()) return;
            // A description in the frame's encoding, then the address in Latin-1.
            const std::size_t end = stringEnd(data, encoding);
            if (end >= data.size()) return;
            std::string_view address = data.substr(end + terminatorWidth(encoding));
            address = address.substr(0, address.find('\0'));
            field = std::string(trimSpaces(cp1252ToUtf8(address)));
            return;
        }
    }
}

// Whether a frame header of the tag could start at `at` (or the frames end there):
// for telling a 2.4 frame's sync-safe size from a plain one.
bool frameCouldStartAt(ByteWindow& window, std::int64_t at, std::int64_t end) {
    if (at == end) return true;
    if (at > end) return false;
    const std::uint8_t* b = window.peek(at, 4);
    if (b == nullptr) return false;
    return b[0] == 0 || isFrameId(b, 4);
}

// The frames of a tag body lying between begin and end of window.
void readFrames(ByteWindow& window, std::int64_t begin, std::int64_t end, int major,
                std::uint8_t tagFlags, TrackInfo& info) {
    FrameReading reading{info, false, false, {}};
    std::int64_t p = begin;
    if (major >= 3 && (tagFlags & 0x40) != 0) {
        const std::uint8_t* ext = window.peek(p, 4);
        if (ext == nullptr) return;
        // 2.3 counts the bytes after the size; 2.4 the whole extended header.
        p += major == 3 ? 4 + std::int64_t{bigEndian32(ext)} : std::int64_t{syncSafe32(ext)};
    }
    const std::size_t idSize = major == 2 ? 3 : 4;
    const std::int64_t headerSize = major == 2 ? 6 : 10;
    const bool everyFrameUnsynchronised = major == 4 && (tagFlags & 0x80) != 0;
    std::string data;  // one buffer for every frame's bytes
    while (p + headerSize <= end) {
        const std::uint8_t* h = window.peek(p, static_cast<std::size_t>(headerSize));
        if (h == nullptr) return;
        if (h[0] == 0 || !isFrameId(h, idSize)) return;  // padding, or no frame
        std::uint8_t header[10];
        std::memcpy(header, h, static_cast<std::size_t>(headerSize));
        std::int64_t size = 0;
        std::uint8_t format = 0;
        if (major == 2) {
            size = std::int64_t{header[3]} << 16 | header[4] << 8 | header[5];
        } else if (major == 3) {
            size = bigEndian32(header + 4);
            format = header[9];
        } else {
            size = syncSafe32(header + 4);
            format = header[9];
            const std::int64_t plain = bigEndian32(header + 4);
            if (!isSyncSafe(header + 4)) {
                size = plain;
            } else if (plain != size && !frameCouldStartAt(window, p + 10 + size, end) &&
                       frameCouldStartAt(window, p + 10 + plain, end)) {
                size = plain;
            }
        }
        std::int64_t dataStart = p + headerSize;
        const std::int64_t next = std::min(dataStart + size, end);
        p = next;
        const KnownFrame* known = knownFrame(header, major);
        if (known == nullptr) continue;
        bool unsynchronised = false;
        if (major == 3) {
            if ((format & 0xC0) != 0) continue;     // compressed or encrypted
            if ((format & 0x20) != 0) ++dataStart;  // the group byte
        } else if (major == 4) {
            if ((format & 0x0C) != 0) continue;  // compressed or encrypted
            if ((format & 0x40) != 0) ++dataStart;
            if ((format & 0x01) != 0) dataStart += 4;  // the data length indicator
            unsynchronised = everyFrameUnsynchronised || (format & 0x02) != 0;
        }
        if (dataStart >= next) continue;
        data.clear();
        try {
            if (!window.appendHeld(dataStart, std::min(next - dataStart, kFrameReadCap), data))
                return;
            if (unsynchronised) data = undoUnsynchronisation(data);
            takeFrame(*known, data, reading);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    if (info.Year.empty() && !reading.recordingTime.empty()) {
        // "2001-05-03T10:00": the year.
        const std::string& t = reading.recordingTime;
        const bool dated = t.size() >= 4 && std::all_of(t.begin(), t.begin() + 4, [](char c) {
                               return c >= '0' && c <= '9';
                           });
        info.Year = dated ? t.substr(0, 4) : t;
    }
}

struct TagHeader {
    int major = 0;
    std::uint8_t flags = 0;
    std::int64_t bodySize = 0;
    std::int64_t totalSize = 0;  // header, body and footer
};

bool readTagHeader(ByteWindow& window, std::int64_t at, TagHeader& tag) {
    const std::uint8_t* h = window.peek(at, 10);
    if (h == nullptr || std::memcmp(h, "ID3", 3) != 0) return false;
    if (h[3] < 2 || h[3] > 4 || h[4] == 0xFF || !isSyncSafe(h + 6)) return false;
    tag.major = h[3];
    tag.flags = h[5];
    tag.bodySize = syncSafe32(h + 6);
    tag.totalSize = 10 + tag.bodySize + (tag.major == 4 && (tag.flags & 0x10) != 0 ? 10 : 0);
    return true;
}

}  // namespace

std::int64_t readId3v2Full(ByteWindow& window, TrackInfo& info) {
    TagHeader tag;
    if (!readTagHeader(window, 0, tag)) return 0;
    window.planReadsTo(tag.totalSize + kHeaderReach);
    info.HasV2 = true;

    const std::int64_t L = window.length();
    const std::int64_t bodyEnd = std::min(10 + tag.bodySize, L);
    const bool compressedTag = tag.major == 2 && (tag.flags & 0x40) != 0;
    if (!compressedTag) {
        if (tag.major < 4 && (tag.flags & 0x80) != 0) {
            // Unsynchronised as a whole: the frames' sizes count the bytes once it is
            // undone.
            std::string raw;
            try {
                if (window.appendHeld(10, bodyEnd - 10, raw)) {
                    const std::string body = undoUnsynchronisation(raw);
                    raw.clear();
                    raw.shrink_to_fit();
                    MemoryByteSource source(std::vector<std::uint8_t>(body.begin(), body.end()));
                    ByteWindow bodyWindow(source);
                    readFrames(bodyWindow, 0, static_cast<std::int64_t>(body.size()), tag.major,
                               tag.flags, info);
                }
            } catch (const std::bad_alloc&) {
            }
        } else {
            readFrames(window, 10, bodyEnd, tag.major, tag.flags, info);
        }
    }

    // A second tag may follow the first (a tagger that added one instead of rewriting).
    std::int64_t end = tag.totalSize;
    for (int more = 0; more < 8 && end < L; ++more) {
        TagHeader next;
        if (!readTagHeader(window, end, next)) break;
        end += next.totalSize;
    }
    return std::min(end, std::max<std::int64_t>(L, 0));
}

}  // namespace kelvor

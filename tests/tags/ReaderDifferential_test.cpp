#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/TempDir.h"
#include "tags/LiteralReader.h"
#include "tags/TagsTestUtil.h"

namespace kelvor::test {
namespace {

// A song of random shape: maybe an ID3v2 tag (of version 3 mostly, its size true or
// not, frames known and unknown, texts in both encodings, comments with and without a
// NUL, pictures, frames of size 0 or beyond 31 bits, padding), a gap of zeros or junk
// with false syncs, a frame header of any bits, maybe a Xing frame, audio, maybe an
// ID3v1 tag, and now and then the whole cut short.
Bytes randomSong(std::mt19937& rng) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](int percent) { return pick(1, 100) <= percent; };
    auto junk = [&](std::size_t n) {
        Bytes b(n);
        for (auto& c : b) c = static_cast<std::uint8_t>(chance(10) ? 0xFF : pick(0, 255));
        return b;
    };
    Mp3Builder b;
    if (chance(80)) {
        std::vector<Bytes> frames;
        static const char* const kIds[] = {"TIT2", "TPE1", "TALB", "TYER", "COMM",
                                           "TRCK", "TCON", "TCOM", "TOPE", "TCOP",
                                           "WXXX", "TENC", "APIC", "PRIV", "TXXX"};
        for (int f = pick(0, 8); f > 0; --f) {
            const std::string id = kIds[pick(0, 14)];
            const int kind = pick(0, 9);
            if (id == "APIC" || id == "PRIV") {
                frames.push_back(frame(id, Bytes(static_cast<std::size_t>(pick(0, 70000)), 0x55)));
            } else if (id == "COMM" && kind < 5) {
                frames.push_back(commFrame("eng", kind < 2 ? "d" : "", " Nice one "));
            } else if (kind == 0) {
                frames.push_back(utf16Frame(id, u"H\u00e9llo \u20ac"));
            } else if (kind == 1) {
                frames.push_back(frameWithSize(id, 0, {}));
            } else if (kind == 2) {
                frames.push_back(frameWithSize(id, static_cast<std::uint32_t>(pick(1, 9000)),
                                               junk(static_cast<std::size_t>(pick(0, 40)))));
            } else if (kind == 3 && chance(20)) {
                frames.push_back(frameWithSize(id, 0x80000000u + 5, {0, 'x'}));
            } else {
                frames.push_back(textFrame(id, "  (1" + std::to_string(f) + ")Text " +
                                                   std::to_string(pick(0, 999)) + " "));
            }
        }
        const auto padding = static_cast<std::size_t>(chance(50) ? pick(0, 6000) : 0);
        Bytes tag =
            id3v2Tag(frames, padding, static_cast<std::uint8_t>(chance(85) ? 3 : pick(2, 4)));
        if (chance(15)) {
            // A size that lies: the tag header claims more or less than its frames.
            const std::uint32_t size = static_cast<std::uint32_t>(pick(0, 1 << 20));
            const Bytes header = id3v2Header(size, tag[3]);
            std::copy(header.begin(), header.end(), tag.begin());
        }
        b.add(tag);
    }
    if (chance(40))
        b.add(chance(50) ? Bytes(static_cast<std::size_t>(pick(1, 5000)), 0)
                         : junk(static_cast<std::size_t>(pick(1, 3000))));
    const Bytes header = chance(70) ? cbr128Header()
                                    : mpegHeader(static_cast<std::uint8_t>(pick(1, 255)),
                                                 static_cast<std::uint8_t>(pick(0, 255)),
                                                 static_cast<std::uint8_t>(pick(0, 255)));
    if (chance(40)) {
        b.add(xingFrame(header, static_cast<std::uint32_t>(pick(0, 20000))));
    } else {
        b.add(header);
    }
    b.add(cbr128Frames(static_cast<std::size_t>(pick(0, 200))));
    if (chance(50)) {
        Id3v1Fields v1;
        static const char* const kMarkers[] = {"TAG", "tag", "TaG", "TAH"};
        v1.marker = kMarkers[pick(0, 3)];
        v1.title = "Old title";
        v1.track = static_cast<std::uint8_t>(pick(0, 255));
        v1.genre = static_cast<std::uint8_t>(pick(0, 255));
        b.add(id3v1(v1));
    }
    Bytes bytes = b.bytes();
    if (chance(10)) bytes.resize(static_cast<std::size_t>(pick(0, static_cast<int>(bytes.size()))));
    return bytes;
}

TEST(ReaderDifferential, TheWindowedReaderGivesWhatTheLiteralStepsGive) {
    TempDir dir;
    std::mt19937 rng(20240611);
    for (int i = 0; i < 300; ++i) {
        const Bytes bytes = randomSong(rng);
        const TrackInfo expected = LiteralReader(bytes).read();
        RecordingSource source(bytes);
        EXPECT_EQ(ReadTrackInfo(source, "."), expected) << "song " << i;
        for (const auto& [offset, n] : source.reads) {
            EXPECT_LE(offset + static_cast<std::int64_t>(n), source.length()) << "song " << i;
        }
        if (i % 8 == 0) {
            // From disk too: opened once by the path, read through the file's own reads.
            const std::string path = dir.file("song" + std::to_string(i) + ".mp3");
            writeFile(path, bytes);
            EXPECT_EQ(ReadTrackInfo(path), expected) << path;
        }
    }
}

}  // namespace
}  // namespace kelvor::test

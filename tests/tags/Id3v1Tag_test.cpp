/*
 * Builds small songs in memory and checks what the reader takes from their last 128 bytes, the
 * ID3v1 tag. sample() gives a set of field values, which a test may change before id3v1() turns
 * them into tag bytes, and readBytes() gives the record to compare. Expected texts go through
 * padded(), since the record keeps them at their full fixed width.
 */
#include <gtest/gtest.h>

#include "tags/TagsTestUtil.h"

namespace kelvor::test {
namespace {

Id3v1Fields sample() {
    Id3v1Fields f;
    // The space at the end would be lost if ID3v1 texts were trimmed as ID3v2 ones are.
    f.title = "V1 Title ";
    f.artist = "V1 Artist";
    f.album = "V1 Album";
    f.year = "2001";
    f.comment = "Comment";
    f.track = 3;
    f.genre = 13;
    return f;
}

// Gives text as a fixed-width field holds it: NULs fill it up to width, and a longer text is cut.
// Comparing std::string values counts the NULs too.
std::string padded(const std::string& text, std::size_t width) {
    std::string out = text;
    out.resize(width, '\0');
    return out;
}

TEST(TrailerStage, ReadsTheFieldsAsStored) {
    const TrackInfo info =
        readBytes(Mp3Builder().add(cbr128Header()).fill(5000).add(id3v1(sample())).bytes());
    EXPECT_TRUE(info.HasV1);
    EXPECT_EQ(info.V1Title, padded("V1 Title ", 30));  // NULs and spaces stay
    EXPECT_EQ(info.V1Artist, padded("V1 Artist", 30));
    EXPECT_EQ(info.V1Album, padded("V1 Album", 30));
    EXPECT_EQ(info.V1Year, "2001");
    EXPECT_EQ(info.V1Comment, padded("Comment", 28));
    EXPECT_EQ(info.V1Track, 3);
    EXPECT_EQ(info.V1Genre, 13);
    // ID3v1 texts never reach the ID3v2 fields.
    EXPECT_EQ(info.Title, "");
    EXPECT_EQ(info.Artist, "");
    EXPECT_FALSE(info.HasV2);
}

TEST(TrailerStage, MarkerCaseTrackAndGenreRules) {
    const struct {
        const char* name;
        std::string marker;
        std::uint8_t zeroByte, track, genre;
        bool hasV1;
        // Signed 16 bits hold both a track of 255 and the genre -1, which stands for no usable
        // genre.
        std::int16_t v1Track, v1Genre;
    } cases[] = {
        {"TAG", "TAG", 0, 7, 0, true, 7, 0},
        {"tag", "tag", 0, 7, 1, true, 7, 1},
        {"Tag", "Tag", 0, 7, 2, true, 7, 2},
        {"TAX", "TAX", 0, 7, 2, false, 0, -1},
        {"genre 147", "TAG", 0, 0, 147, true, 0, 147},
        {"genre 148", "TAG", 0, 0, 148, true, 0, -1},
        {"genre 255", "TAG", 0, 0, 255, true, 0, -1},
        {"track 255", "TAG", 0, 255, 0, true, 255, 0},
        // A 30-byte comment: the track is byte 126 all the same.
        {"byte 125 not 0", "TAG", 'x', 'y', 0, true, 'y', 0},
    };
    for (const auto& c : cases) {
        Id3v1Fields f = sample();
        f.marker = c.marker;
        f.zeroByte = c.zeroByte;
        f.track = c.track;
        f.genre = c.genre;
        const TrackInfo info = readBytes(Mp3Builder().fill(300).add(id3v1(f)).bytes());
        EXPECT_EQ(info.HasV1, c.hasV1) << c.name;
        EXPECT_EQ(info.V1Track, c.v1Track) << c.name;
        EXPECT_EQ(info.V1Genre, c.v1Genre) << c.name;
        // The comment is bytes 97 to 124 of the tag, so the 'x' at byte 125 does not show in it.
        EXPECT_EQ(info.V1Comment, c.hasV1 ? padded("Comment", 28) : "") << c.name;
    }
}

// Small files: the trailer needs 128 bytes; the header search runs to L - 1.
TEST(TrailerStage, SmallFiles) {
    const Bytes tag = id3v1(sample());
    const struct {
        std::size_t size;
        bool hasV1;
        std::int64_t headerPos;
    } cases[] = {
        {0, false, 1},     {1, false, 1},    {3, false, 3},    {10, false, 10},
        {127, false, 127}, {128, true, 128}, {129, true, 129},
    };
    for (const auto& c : cases) {
        // A file too short for the tag holds its first bytes, "TAG" included.
        Bytes file(c.size, 0);
        if (c.size >= 128) {
            std::copy(tag.begin(), tag.end(), file.end() - 128);
        } else {
            for (std::size_t i = 0; i < c.size; ++i) file[i] = tag[i];
        }
        const TrackInfo info = readBytes(file);
        EXPECT_EQ(info.HasV1, c.hasV1) << c.size;
        EXPECT_EQ(info.V1Genre, c.hasV1 ? 13 : -1) << c.size;
        EXPECT_EQ(info.V1Title, c.hasV1 ? padded("V1 Title ", 30) : "") << c.size;
        // No byte here is 0xFF, so the search ends at L: with 3 bytes it tries 1 and 2 and stops
        // at 3. An empty file leaves it at its start, 1.
        EXPECT_EQ(info.HeaderPos, c.headerPos) << c.size;
        EXPECT_FALSE(info.HasHeader) << c.size;
        EXPECT_FALSE(info.HasV2) << c.size;
    }
}

}  // namespace
}  // namespace kelvor::test

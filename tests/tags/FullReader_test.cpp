#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "tags/Id3Text.h"
#include "tags/TagsTestUtil.h"
#include "text/Utf8.h"

namespace kelvor::test {
namespace {

using namespace std::string_view_literals;

TrackInfo readFull(const Bytes& bytes) {
    MemoryByteSource source(bytes);
    return readTrackInfo(ReaderKind::Full, source, ".");
}

// Frames of `size` bytes, each `header` then NULs.
Bytes frames(const Bytes& header, std::size_t size, std::size_t count) {
    return silentFrames(header, size, count);
}

// A first frame that carries `name` ("Xing", "Info", "VBRI") at `at` bytes after its
// header, with a frame count (and, for Xing and Info, the flag that says so).
Bytes infoFrame(const Bytes& header, std::size_t size, std::size_t at, std::string_view name,
                std::uint32_t frameCount) {
    Bytes f = header;
    f.resize(size, 0);
    std::copy(name.begin(), name.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
    auto put32 = [&f](std::size_t pos, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[pos + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    if (name == "VBRI") {
        put32(at + 14, frameCount);
    } else {
        put32(at + 4, 1);
        put32(at + 8, frameCount);
    }
    return f;
}

const Bytes kMpeg1Stereo = mpegHeader(0xFB, 0x90, 0x64);  // 128 kbit/s, 44100 Hz: 417 bytes
const Bytes kMpeg1Mono = mpegHeader(0xFB, 0x90, 0xC4);
const Bytes kMpeg2Mono = mpegHeader(0xF3, 0x80, 0xC4);  // 64 kbit/s, 22050 Hz: 208 bytes
const Bytes kMpeg2Stereo = mpegHeader(0xF3, 0x80, 0x44);
const Bytes kMpeg25Mono = mpegHeader(0xE3, 0x88, 0xC4);  // 64 kbit/s, 8000 Hz: 576 bytes

Bytes audio(std::size_t count = 20) {
    return frames(kMpeg1Stereo, 417, count);
}

Bytes utf8Frame24(std::string_view id, std::string_view text) {
    return frame24(id, encodedText(3, text));
}

struct TagCase {
    const char* name;
    std::function<Bytes()> file;
    const char* artist;
    const char* title;
};

// Tag layouts as the writers of each version put them, each artist and title decoded.
const TagCase kTagCases[] = {
    {"v2.2 Latin-1 and UTF-16",
     [] {
         const Bytes body =
             concat({frame22("TP1", encodedText(0, "Caf\xE9 Tacuba")),
                     frame22("TT2", concat({{1}, utf16Le(u"\u6226\u5834")})), Bytes(20, 0)});
         return concat({id3v2TagOf(2, 0, body), audio()});
     },
     "Caf\u00e9 Tacuba", "\u6226\u5834"},
    {"v2.3 unsynchronised as a whole",
     [] {
         // "ÿ" in UTF-16 is FF 00, which unsynchronisation breaks up.
         const Bytes body = concat({frame("TPE1", concat({{1}, utf16Le(u"\u00ffy")})),
                                    textFrame("TIT2", "Plain"), Bytes(10, 0)});
         return concat({id3v2TagOf(3, 0x80, unsynchronised(body)), audio()});
     },
     "\u00ffy", "Plain"},
    {"v2.3 with an extended header",
     [] {
         const Bytes extended = {0, 0, 0, 6, 0, 0, 0, 0, 0, 0};
         const Bytes body = concat({extended, textFrame("TPE1", "Ext"), textFrame("TIT2", "Hdr")});
         return concat({id3v2TagOf(3, 0x40, body), audio()});
     },
     "Ext", "Hdr"},
    {"v2.4 UTF-8, an extended header and a footer",
     [] {
         const Bytes extended = concat({syncSafe(6), {1, 0}});
         const Bytes body = concat({extended, utf8Frame24("TPE1", "\u041a\u0438\u043d\u043e"),
                                    utf8Frame24("TIT2", "\u0413\u0440\u0443\u043f\u043f\u0430")});
         return concat({id3v2TagOf(4, 0x50, body, true), audio()});
     },
     "\u041a\u0438\u043d\u043e", "\u0413\u0440\u0443\u043f\u043f\u0430"},
    {"v2.4 frame unsynchronisation with a data length indicator",
     [] {
         const Bytes text = concat({{1}, utf16Le(u"\u00ff\u00ff")});
         const Bytes data =
             concat({syncSafe(static_cast<std::uint32_t>(text.size())), unsynchronised(text)});
         const Bytes body = concat({frame24("TPE1", data, 0, 0x03), utf8Frame24("TIT2", "T")});
         return concat({id3v2TagOf(4, 0, body), audio()});
     },
     "\u00ff\u00ff", "T"},
    {"v2.4 UTF-16BE and several values",
     [] {
         const Bytes artists = concat({{2}, utf16Be(u"Anna"), {0, 0}, utf16Be(u"B\u00e9a")});
         const Bytes body = concat(
             {frame24("TPE1", artists), frame24("TIT2", concat({{3}, bytesOf("One\0Two\0"sv)}))});
         return concat({id3v2TagOf(4, 0, body), audio()});
     },
     "Anna / B\u00e9a", "One / Two"},
    {"v2.4 with plain frame sizes, a frame past 127 bytes",
     [] {
         // Some writers put a plain 32-bit size in a 2.4 frame: 200 is 00 00 00 C8.
         Bytes comment = concat({{0}, bytesOf("eng"), {0}, Bytes(195, 'x')});
         Bytes big = frame("COMM", comment);
         const Bytes body = concat({big, utf8Frame24("TPE1", "After"), utf8Frame24("TIT2", "Big")});
         return concat({id3v2TagOf(4, 0, body), audio()});
     },
     "After", "Big"},
    {"compressed and encrypted frames are passed over",
     [] {
         const Bytes body = concat({frame24("TPE1", encodedText(3, "zipped"), 0, 0x08),
                                    frame24("TPE1", encodedText(3, "secret"), 0, 0x04),
                                    utf8Frame24("TPE1", "Clear"), utf8Frame24("TIT2", "Song")});
         return concat({id3v2TagOf(4, 0, body), audio()});
     },
     "Clear", "Song"},
    {"UTF-16 with a big-endian mark, and a BOM of UTF-8",
     [] {
         const Bytes body =
             concat({frame("TPE1", concat({{1, 0xFE, 0xFF}, utf16Be(u"\u5742\u672c")})),
                     frame("TIT2", encodedText(3, "\xEF\xBB\xBFOK"))});
         return concat({id3v2TagOf(3, 0, body), audio()});
     },
     "\u5742\u672c", "OK"},
    {"ID3v1 alone",
     [] {
         Id3v1Fields v1;
         v1.artist = "V1 Art\xEEste ";
         v1.title = "V1 Title";
         return concat({audio(), id3v1(v1)});
     },
     "V1 Art\u00eeste", "V1 Title"},
    {"ID3v1 fills what ID3v2 leaves empty",
     [] {
         Id3v1Fields v1;
         v1.artist = "From V1";
         v1.title = "Not Taken";
         const Bytes body = utf8Frame24("TIT2", "From V2");
         return concat({id3v2TagOf(4, 0, body), audio(), id3v1(v1)});
     },
     "From V1", "From V2"},
    {"a later tag of another version is read as none",
     [] {
         return concat({id3v2Tag({textFrame("TPE1", "X")}, 0, 5), audio()});
     },
     "", ""},
};

TEST(FullReader, ReadsEveryTagLayoutToUnicode) {
    for (const TagCase& c : kTagCases) {
        SCOPED_TRACE(c.name);
        const TrackInfo info = readFull(c.file());
        EXPECT_EQ(info.Artist, c.artist);
        EXPECT_EQ(info.Title, c.title);
        EXPECT_TRUE(info.Utf8);
        EXPECT_TRUE(info.HasHeader);
        forEachField(info, [](const char* name, const auto& value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                EXPECT_TRUE(isValidUtf8(value)) << name;
            }
        });
    }
}

TEST(FullReader, TakesTheOtherFieldsOfEachVersion) {
    const Bytes v22 =
        concat({frame22("TAL", encodedText(0, "Alb")), frame22("TYE", encodedText(0, "1987")),
                frame22("COM", concat({{0}, bytesOf("eng"), {0}, bytesOf("Nice")})),
                frame22("TCO", encodedText(0, "(17)Rock")), frame22("TRK", encodedText(0, "3/12")),
                frame22("WXX", concat({{0}, bytesOf("home"), {0}, bytesOf("http://x")}))});
    TrackInfo info = readFull(concat({id3v2TagOf(2, 0, v22), audio()}));
    EXPECT_EQ(info.Album, "Alb");
    EXPECT_EQ(info.Year, "1987");
    EXPECT_EQ(info.Comment, "Nice");
    EXPECT_EQ(info.Genre, "Rock");
    EXPECT_EQ(info.Track, "3/12");
    EXPECT_EQ(info.Url, "http://x");

    // 2.4: the year of the recording time; the comment without a description wins.
    const Bytes v24 = concat(
        {utf8Frame24("TDRC", "2001-05-03"),
         frame24("COMM", concat({{3}, bytesOf("eng"), bytesOf("iTunNORM"), {0}, bytesOf("0000")})),
         frame24("COMM", concat({{3}, bytesOf("eng"), {0}, bytesOf("Main")}))});
    info = readFull(concat({id3v2TagOf(4, 0, v24), audio()}));
    EXPECT_EQ(info.Year, "2001");
    EXPECT_EQ(info.Comment, "Main");
}

struct TimeCase {
    const char* name;
    std::function<Bytes()> file;
    const char* duration;
    const char* vbr;
};

// 1292 MPEG-1 frames of 1152 samples at 44100 Hz are 33.75 s; 1000 MPEG-2 frames of
// 576 at 22050 Hz 26.1 s; 100 frames of 417 bytes at 128 kbit/s 2.6 s.
const TimeCase kTimeCases[] = {
    {"Xing after MPEG-1 stereo side information",
     [] {
         return concat({infoFrame(kMpeg1Stereo, 417, 36, "Xing", 1292), audio(30)});
     },
     "34", "Avec"},
    {"Xing after MPEG-1 mono side information",
     [] {
         return concat({infoFrame(kMpeg1Mono, 417, 21, "Xing", 1292), frames(kMpeg1Mono, 417, 30)});
     },
     "34", "Avec"},
    {"Xing after MPEG-2 mono side information",
     [] {
         return concat({infoFrame(kMpeg2Mono, 208, 13, "Xing", 1000), frames(kMpeg2Mono, 208, 30)});
     },
     "26", "Avec"},
    {"Xing after MPEG-2 stereo side information",
     [] {
         return concat(
             {infoFrame(kMpeg2Stereo, 208, 21, "Xing", 1000), frames(kMpeg2Stereo, 208, 30)});
     },
     "26", "Avec"},
    {"Info of a constant rate",
     [] {
         return concat({infoFrame(kMpeg1Stereo, 417, 36, "Info", 1292), audio(30)});
     },
     "34", "Faux"},
    {"VBRI 32 bytes after the header",
     [] {
         return concat({infoFrame(kMpeg1Stereo, 417, 36, "VBRI", 2000), audio(30)});
     },
     "52", "Avec"},
    {"MPEG-2.5 Xing: 500 frames of 576 at 8000 Hz",
     [] {
         return concat({infoFrame(kMpeg25Mono, 576, 13, "Xing", 500), frames(kMpeg25Mono, 576, 5)});
     },
     "36", "Avec"},
    {"a rate that varies without a header that counts the frames: they are counted",
     [] {
         // 100 frames of 128 and 64 kbit/s in turn: 2.6 s, where the first frame's rate
         // would make 2 s of them.
         Bytes stream;
         for (int i = 0; i < 50; ++i)
             stream = concat({stream, audio(1), frames(mpegHeader(0xFB, 0x50, 0x64), 208, 1)});
         return stream;
     },
     "03", "Avec"},
    {"constant rate from the length, less ID3v1",
     [] {
         return concat({audio(100), id3v1({})});
     },
     "03", "Faux"},
    {"constant rate from the length, less APEv2 and ID3v1",
     [] {
         Bytes ape = bytesOf("APETAGEX");
         ape.resize(32, 0);
         const std::uint32_t size = 32 + 41700;  // a tag as long as the audio again
         for (int i = 0; i < 4; ++i) ape[12 + i] = static_cast<std::uint8_t>(size >> (8 * i));
         return concat({audio(100), Bytes(41700, 0), ape, id3v1({})});
     },
     "03", "Faux"},
    {"a false sync in junk after the tag is passed over",
     [] {
         Bytes junk(300, 0x11);
         junk[50] = 0xFF;
         junk[51] = 0xFB;
         junk[52] = 0x90;
         junk[53] = 0x64;
         return concat({id3v2TagOf(4, 0, utf8Frame24("TIT2", "x")), junk, audio(100)});
     },
     "03", "Faux"},
};

TEST(FullReader, WorksOutThePlayingTime) {
    for (const TimeCase& c : kTimeCases) {
        SCOPED_TRACE(c.name);
        const TrackInfo info = readFull(c.file());
        EXPECT_TRUE(info.HasHeader);
        EXPECT_EQ(info.Duration, c.duration);
        EXPECT_EQ(info.Vbr, c.vbr);
    }
}

TEST(FullReader, SearchesForTheHeaderAfterTheTagOfEveryVersion) {
    // A sync inside the tag's text is no header: the first frame is after the tag.
    const Bytes trap = concat({{0}, {0xFF, 0xFB, 0x90, 0x64}, Bytes(500, 0x20)});
    for (const std::uint8_t major : {2, 3, 4}) {
        SCOPED_TRACE(int{major});
        const Bytes body = major == 2   ? frame22("TXX", trap)
                           : major == 3 ? frame("TXXX", trap)
                                        : frame24("TXXX", trap);
        const Bytes tag = id3v2TagOf(major, 0, body);
        const TrackInfo info = readFull(concat({tag, audio(50)}));
        EXPECT_EQ(info.HeaderPos, static_cast<std::int64_t>(tag.size()) + 1);
        EXPECT_EQ(info.Bitrate, 128);
    }
}

TEST(FullReader, BadInputGivesARecordAndNoCrash) {
    // A frame that claims more than the tag, a tag that claims more than the file, a
    // file of the header alone, nothing at all.
    const Bytes cases[] = {
        concat(
            {id3v2TagOf(4, 0, frameWithSize("TPE1", 0x7FFFFFFF, encodedText(3, "x"))), audio(2)}),
        id3v2Header(1 << 27, 4),
        kMpeg1Stereo,
        {},
        concat({id3v2TagOf(3, 0x80, Bytes(50, 0xFF)), audio(1)}),
    };
    for (const Bytes& bytes : cases) {
        const TrackInfo info = readFull(bytes);
        EXPECT_TRUE(info.Utf8);
        EXPECT_EQ(info.V1Genre, -1);
    }
}

TEST(Id3Text, DecodesEachEncoding) {
    EXPECT_EQ(decodeId3String("Caf\xE9 \x80", Id3Encoding::Latin), "Caf\u00e9 \u20ac");
    EXPECT_EQ(decodeId3String("\xFF\xFE\x3D\xD8\x00\xDE"sv, Id3Encoding::Utf16), "\U0001F600");
    EXPECT_EQ(decodeId3String("\x00\x41\xD8\x3D"sv, Id3Encoding::Utf16Be), "A\uFFFD");
    EXPECT_EQ(decodeId3String("\xFF\xFE\x41", Id3Encoding::Utf16), "\uFFFD");
    EXPECT_EQ(decodeId3String("Caf\xE9", Id3Encoding::Utf8), "Caf\u00e9");  // not UTF-8 at all
    EXPECT_EQ(decodeId3String("\u00e9\xFF", Id3Encoding::Utf8), "\u00e9\uFFFD");
    // The second string without a mark keeps the first one's order.
    EXPECT_EQ(
        decodeId3Values(std::string("\xFE\xFF\x00\x41\x00\x00\x00\x42", 8), Id3Encoding::Utf16),
        "A / B");
    EXPECT_EQ(undoUnsynchronisation(std::string("\xFF\x00\xE0\xFF\x00\x00", 6)),
              std::string("\xFF\xE0\xFF\x00", 4));
}

}  // namespace
}  // namespace kelvor::test

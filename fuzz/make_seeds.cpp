// Writes the generated fuzz seeds into <folder>/<target>/: files built the way the tests
// build them, small enough for the fuzzer to mutate quickly.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/Mp3Builder.h"

namespace {

using kelvor::test::Bytes;
using kelvor::test::bytesOf;
using kelvor::test::Mp3Builder;

using namespace std::string_view_literals;

// The parts with a NUL between each two.
Bytes joined(std::initializer_list<std::string_view> parts) {
    // A part may be empty or hold NULs of its own. {"*.mp3", "Song.MP3"} gives 5 + 1 + 8 = 14
    // bytes, with no NUL at either end.
    Bytes out;
    bool first = true;
    for (std::string_view part : parts) {
        if (!first) out.push_back(0);
        first = false;
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::vector<std::pair<std::string, Bytes>> trackSeeds() {
    using namespace kelvor::test;
    // One ID3v1 record serves two seeds: in tagged.mp3 it closes a file whose ID3v2 tag gives
    // other values ("Song" against "Title"), in v1-only.mp3 it is the only tag.
    Id3v1Fields v1;
    v1.title = "Title";
    v1.artist = "Artist";
    v1.track = 3;
    v1.genre = 17;
    return {
        {"tagged.mp3", Mp3Builder()
                           .add(id3v2Tag({textFrame("TIT2", "Song"), textFrame("TPE1", "Band"),
                                          textFrame("TALB", "Album"), textFrame("TRCK", "4/12"),
                                          commFrame("eng", "", "note")},
                                         16))
                           .add(cbr128Frames(3))
                           .add(id3v1(v1))
                           .bytes()},
        {"utf16.mp3",
         Mp3Builder()
             .add(id3v2Tag({utf16Frame("TIT2", u"\u00c9t\u00e9"), utf16Frame("TPE1", u"\u00c5sa")}))
             .add(cbr128Frames(2))
             .bytes()},
        {"v24.mp3", Mp3Builder()
                        .add(id3v2Tag({textFrame("TIT2", "Four")}, 0, 4))
                        .add(cbr128Frames(2))
                        .bytes()},
        {"xing.mp3",
         Mp3Builder().add(xingFrame(cbr128Header(), 1000)).add(cbr128Frames(2)).bytes()},
        {"v1-only.mp3", Mp3Builder().add(cbr128Frames(1)).add(id3v1(v1)).bytes()},
        {"mpeg2.mp3", Mp3Builder().add(mpegHeader(0xF3, 0x48, 0xC4)).fill(200).bytes()},
    };
}

// The newer tag layouts and stream headers the full reader takes: v2.4 and v2.2 frames,
// every text encoding, several values, a whole tag or one frame unsynchronised, an
// extended header and a footer, Info and VBRI headers, an APEv2 footer before ID3v1.
std::vector<std::pair<std::string, Bytes>> fullTrackSeeds() {
    using namespace kelvor::test;
    // Unlike joined(), this puts nothing between the pieces, so tag, audio and trailing tags lie
    // directly against each other.
    auto join = [](std::initializer_list<Bytes> pieces) { return concat(pieces); };
    const Bytes audio = cbr128Frames(2);
    // An MPEG-2 Layer III header for 64 kbit/s at 22050 Hz: 72 * 64000 / 22050 is 208.9, so a
    // frame takes 208 bytes.
    const Bytes mpeg2 = silentFrames(mpegHeader(0xF3, 0x80, 0xC4), 208, 3);
    // The sv suffix keeps the bytes after the NUL. The seven bytes hold both cases that need a 00
    // put in: FF E0, which looks like a frame sync, and FF 00. Unsynchronised they are FF 00 E0 20
    // 41 FF 00 00 42.
    const Bytes ffText = bytesOf(
        "\xFF\xE0 A\xFF"sv
        "\0"sv
        "B"sv);  // bytes that unsynchronisation changes
    // A v2.3 extended header comes first: a size of 6 that leaves out its own four bytes, then two
    // flag bytes and four of padding size. It counts as one only under the tag flag 0x40, which
    // v23-extended.mp3 sets.
    Bytes withExtended =
        concat({{0, 0, 0, 6, 0, 0, 0, 0, 0, 0}, frame("TIT2", encodedText(0, "Ext"))});
    Id3v1Fields v1;
    v1.title = "Old";
    v1.artist = "Band";
    v1.track = 2;
    Bytes ape = bytesOf("APETAGEX");
    // The zeros stand for an item count of 0 and no flags; the fields that differ are set below,
    // little-endian.
    ape.resize(32, 0);
    // D0 07 is 0x07D0, version 2000, which marks APEv2.
    ape[8] = 0xD0;
    ape[9] = 0x07;
    // The size counts the items and this footer, so 32 means a tag with no items.
    ape[12] = 32;
    // Tag flags used here: 0x80 unsynchronised, 0x40 extended header, 0x10 footer. The frame flag
    // 0x03 in v24-frame-unsync.mp3 marks that frame alone as unsynchronised with a data length.
    // The leading byte of each text is its encoding, 0 to 3.
    return {
        {"v24-utf8.mp3",
         join({id3v2TagOf(4, 0,
                          concat({frame24("TIT2", encodedText(3, "\xC3\x89t\xC3\xA9")),
                                  frame24("TPE1", encodedText(3, "One"sv "\0"sv "Two"sv)),
                                  frame24("TDRC", encodedText(0, "2001-05-03T10:00")),
                                  frame24("COMM", encodedText(3, "engdesc"sv "\0"sv "Text"sv))})),
               audio})},
        {"v24-utf16.mp3",
         join({id3v2TagOf(4, 0x10,
                          concat({frame24("TIT2", concat({{1}, utf16Le(u"\u00c5sa \U0001F3B5")})),
                                  frame24("TALB", concat({{2}, utf16Be(u"Big end")})),
                                  frame24("TCON", encodedText(0, "(17)Rock"))}),
                          true),
               audio})},
        {"v24-frame-unsync.mp3",
         join({id3v2TagOf(4, 0,
                          frame24("TIT2", unsynchronised(encodedText(0, std::string(ffText.begin(), ffText.end()))), 0,
                                  0x03)),
               mpeg2})},
        {"v23-unsync.mp3",
         join({id3v2TagOf(3, 0x80,
                          unsynchronised(concat(
                              {frame("TIT2", encodedText(0, std::string(ffText.begin(), ffText.end()))),
                               frame("TPE1", concat({{1}, utf16Le(u"\u00ff\u00e9")}))}))),
               audio})},
        {"v23-extended.mp3", join({id3v2TagOf(3, 0x40, withExtended), audio})},
        {"v22.mp3",
         join({id3v2TagOf(2, 0,
                          concat({frame22("TT2", encodedText(0, "Two two")),
                                  frame22("TP1", concat({{1}, utf16Le(u"Art")})),
                                  frame22("COM", encodedText(0, "eng"sv "\0"sv "Note"sv))})),
               mpeg2})},
        {"info.mp3", [&] {
             Bytes first = xingFrame(cbr128Header(), 500);
             // The marker follows the 4 header bytes and the 32 of side information of an MPEG-1
             // stereo frame. Only its four letters change; the fields behind it stay as they were.
             std::copy_n("Info", 4, first.begin() + 36);
             return join({first, audio});
         }()},
        {"vbri.mp3", [&] {
             Bytes first = silentFrames(cbr128Header(), 417, 1);
             // Big-endian fields after the marker: version 1, delay 0, quality 50, 0x1000 = 4096
             // bytes, 0x100 = 256 frames. The 18 bytes from offset 36 end at 54, well inside the
             // 417-byte frame.
             const Bytes vbri = {'V', 'B', 'R', 'I', 0, 1, 0, 0, 0, 50, 0, 0, 0x10, 0, 0, 0, 0x01, 0};
             std::copy(vbri.begin(), vbri.end(), first.begin() + 36);
             return join({first, audio});
         }()},
        {"ape-v1.mp3", join({audio, ape, id3v1(v1)})},
    };
}

// Each seed is a section name, a key and the file's text. The texts mix CRLF, CR and LF, both
// quote marks, a repeated section in another case and an unclosed bracket. In accents.ini the
// names asked for differ in case from those written, and the sv suffix keeps the text past its own
// NUL.
std::vector<std::pair<std::string, Bytes>> settingsSeeds() {
    return {
        {"cue.ini", joined({"Cue", "Rock",
                            "\xEF\xBB\xBF; cues\r\n[Cue]\r\nRock = \"/music/cue/rock.mp3\"\r\n"
                            "Jazz='/music/cue/jazz.mp3'\r\n[cue]\r\nRock=second\r\n"})},
        {"style.ini",
         joined({"Style", "colour", "[ Style ]\nColour=  12\r[Other]\nx=1\n[broken\ncolour=2"})},
        {"accents.ini",
         joined({"\xC3\xA4ra", "\xC3\x84RA", "[\xC3\x84RA]\n\xC3\xA4ra=value\0tail\n"sv})},
    };
}

// The whole input is the playlist, so nothing is joined. In cp1252.kvl the first line is not valid
// UTF-8 and the second is; ends.kvl has a lone CR, a blank line and a last line without an end.
std::vector<std::pair<std::string, Bytes>> kvlSeeds() {
    return {
        {"paths.kvl", bytesOf("/music/Rock/a.mp3\r\n/music/Jazz/b.mp3\r\n")},
        {"cp1252.kvl", bytesOf("/music/Caf\xE9/\x80uro.mp3\r\n/music/\xC3\xA9t\xC3\xA9.mp3\r\n")},
        {"ends.kvl", bytesOf("/a.mp3\r/b.mp3\n\n/c d/e.mp3")},
        {"nameless.kvl", bytesOf("a.mp3\r\n/\r\n//\r\n")},
    };
}

// A pattern, then the text to match. In "any" the ? faces a two-byte character, so matching by
// bytes and by characters differ. "stars" can't match, as the text has no b, and a matcher that
// retries every star pays for it in many splits.
std::vector<std::pair<std::string, Bytes>> wildcardSeeds() {
    return {
        {"star", joined({"*.mp3", "Song.MP3"})},
        {"any", joined({"S?ng*", "S\xC3\xB6ng one"})},
        {"dots", joined({"*.*", "noextension"})},
        {"stars", joined({"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})},
    };
}

bool writeAll(const std::filesystem::path& folder,
              const std::vector<std::pair<std::string, Bytes>>& seeds) {
    // Makes missing parents too and accepts a folder that is already there, so a second run writes
    // into the same folders.
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        kelvor::test::writeFile((folder / name).string(), bytes);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    std::filesystem::path root = argv[1];
    // Each folder bears its target's name, and its seeds have the form that target splits: a list
    // moved to another folder would still be written, but its bytes would be read differently.
    writeAll(root / "track", trackSeeds());
    writeAll(root / "full_track", fullTrackSeeds());
    writeAll(root / "settings", settingsSeeds());
    writeAll(root / "kvl", kvlSeeds());
    writeAll(root / "wildcard", wildcardSeeds());
    return 0;
}

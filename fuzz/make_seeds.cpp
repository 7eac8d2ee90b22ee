// Writes the generated fuzz seeds into <folder>/<target>/: files built the way the tests
// build them, small enough for the fuzzer to mutate quickly.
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
    Bytes out;
    bool first = true;
    for (std::string_view part : parts) {
        // The NUL goes in front of each part but the first, so n parts give n - 1 separators and
        // an empty part still keeps its place: "*.mp3" and "Song.MP3" become 5 + 1 + 8 = 14 bytes.
        if (!first) out.push_back(0);
        first = false;
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::vector<std::pair<std::string, Bytes>> trackSeeds() {
    using namespace kelvor::test;
    // Shared by tagged.mp3 and v1-only.mp3. Its title and artist differ from the ID3v2 ones in
    // tagged.mp3, so the two tags there disagree. An ID3v1 tag is the last 128 bytes of a file, so
    // it has to be added after the frames.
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

// The settings target cuts its input at the first two NULs, so the parts must stay in the order
// section, key, contents. Later NULs belong to the contents: accents.ini has one before "tail",
// and needs the sv suffix because a plain literal would end there.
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

// These bytes are the whole file, with no NUL framing. Between them they mix CR, LF and CRLF
// endings, a blank line, a last line without an ending, and lines that are not valid UTF-8 beside
// one that is.
std::vector<std::pair<std::string, Bytes>> kvlSeeds() {
    return {
        {"paths.kvl", bytesOf("/music/Rock/a.mp3\r\n/music/Jazz/b.mp3\r\n")},
        {"cp1252.kvl", bytesOf("/music/Caf\xE9/\x80uro.mp3\r\n/music/\xC3\xA9t\xC3\xA9.mp3\r\n")},
        {"ends.kvl", bytesOf("/a.mp3\r/b.mp3\n\n/c d/e.mp3")},
        {"nameless.kvl", bytesOf("a.mp3\r\n/\r\n//\r\n")},
    };
}

// Pattern first, then the text. In "stars" the text has no b, so the match must fail, but only
// after a backtracking matcher has tried many ways to share out the a's.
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
    // Missing parents are made too, and a folder already there is accepted. A failure throws, and
    // nothing here catches it.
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
    writeAll(root / "track", trackSeeds());
    writeAll(root / "settings", settingsSeeds());
    writeAll(root / "kvl", kvlSeeds());
    writeAll(root / "wildcard", wildcardSeeds());
    return 0;
}

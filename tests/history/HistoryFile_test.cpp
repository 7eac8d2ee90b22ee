/*
 * Checks the text format of the drawn history from both ends: encodeHistory turns paths into
 * escaped lines, while decodeHistory, HistoryDecoder and readHistoryFile turn them back or name
 * the damaged line. A decoder is fed pieces of any size and then one empty piece, which ends the
 * input; the result must not depend on where the cuts fall. Fixed byte strings pin the format
 * itself, so a round trip is not the sole evidence. Later tests cover replacing the file on disk
 * and the round lines that share it with the songs.
 */
#include "history/HistoryFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/FailingFileWriter.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

using Paths = std::vector<std::string>;

// The constant has no LF of its own, so files built by hand here start from this complete version
// 2 line.
const std::string kFirst = std::string(kHistoryFirstLine) + "\n";

struct PathCase {
    // Becomes the end of the test's name, so it must be unique within its suite and hold just
    // letters, digits and underscores.
    const char* name;
    std::string path;
    std::string line;  // as the file holds it
};

class HistoryPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(HistoryPaths, EveryPathIsOneLineAndComesBackByteForByte) {
    const PathCase& c = GetParam();
    // The second path shows that whatever the first one holds, its line still ends where it
    // should.
    const std::string bytes = encodeHistory({c.path, "/next.mp3"});
    // Comparing the bytes catches a change made alike in encoder and decoder, which the round trip
    // below would let pass.
    EXPECT_EQ(bytes, kFirst + c.line + "\n/next.mp3\n");
    const DecodedHistory back = decodeHistory(bytes);
    ASSERT_TRUE(back.ok) << back.damage.reason;
    EXPECT_EQ(back.paths.strings(), (Paths{c.path, "/next.mp3"}));
}

// Valid UTF-8 passes through and other bytes become \xHH: an E9 followed by '.' is no complete
// sequence and is written as the four characters \xE9. Backslashes are doubled, so the text \x41
// is written \\x41 and does not come back as the letter A.
INSTANTIATE_TEST_SUITE_P(
    Paths, HistoryPaths,
    ::testing::Values(PathCase{"Plain", "/music/Rock/Song.mp3", "/music/Rock/Song.mp3"},
                      PathCase{"Utf8", "/music/Caf\xC3\xA9/\xE2\x99\xAB.mp3",
                               "/music/Caf\xC3\xA9/\xE2\x99\xAB.mp3"},
                      PathCase{"TabAndStar", "/m/a\tb*c.mp3", "/m/a\\tb*c.mp3"},
                      // Windows-1252 é, as an old copy may name a file.
                      PathCase{"NotUtf8", "/music/Caf\xE9.mp3", "/music/Caf\\xE9.mp3"},
                      PathCase{"CutSequence", "/m/\xC3", "/m/\\xC3"},
                      PathCase{"LineFeed", "/m/two\nlines.mp3", "/m/two\\nlines.mp3"},
                      PathCase{"CarriageReturn", "/m/a\r.mp3", "/m/a\\r.mp3"},
                      PathCase{"Backslash", "/m/a\\b.mp3", "/m/a\\\\b.mp3"},
                      // Text that looks like an escape stays that text.
                      PathCase{"EscapeLookalike", "/m/\\x41\\n", "/m/\\\\x41\\\\n"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    std::string bytes;
    std::int64_t line;
    std::string reason;  // a part of it
};

class HistoryDamageCases : public ::testing::TestWithParam<DamageCase> {};

// The paths and the damage that a decoder fed `bytes` in pieces of `piece` bytes gives.
struct Streamed {
    Paths paths;
    bool ok = false;
    HistoryDamage damage;
};
Streamed streamed(const std::string& bytes, std::size_t piece) {
    Streamed out;
    // The view owns nothing, so each path is copied into a string that outlives the feed.
    HistoryDecoder decoder([&out](std::string_view p) { out.paths.emplace_back(p); });
    // substr shortens the last piece to what is left. Empty input skips the loop, so the EmptyFile
    // case rests on the closing empty piece alone.
    for (std::size_t at = 0; at < bytes.size() && decoder.ok(); at += piece)
        decoder.feed(std::string_view(bytes).substr(at, piece));
    // Ends the input. A last line without LF is complete, or found damaged, only now: the
    // ShortHexEscape case stops after one hex digit with no LF to show it.
    decoder.feed({});
    out.ok = decoder.ok();
    out.damage = decoder.damage();
    return out;
}

TEST_P(HistoryDamageCases, NamesTheLineAndWhy) {
    const DamageCase& c = GetParam();
    const DecodedHistory got = decodeHistory(c.bytes);
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(got.paths.empty());
    EXPECT_EQ(got.damage.line, c.line);
    EXPECT_NE(got.damage.reason.find(c.reason), std::string::npos) << got.damage.reason;
    // Pieces of 1 byte cut through every escape and UTF-8 sequence, while 1000 takes the short
    // cases in one go and the 70000-byte lines in many. Only the damage is compared, not the paths
    // handed out before it.
    for (std::size_t piece : {1u, 3u, 1000u}) {
        const Streamed s = streamed(c.bytes, piece);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.damage.line, got.damage.line);
        EXPECT_EQ(s.damage.reason, got.damage.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, HistoryDamageCases,
    ::testing::Values(
        DamageCase{"EmptyFile", "", 1, "not a drawn history"},
        DamageCase{"PlaylistInstead", "Rock\tAbba\tSOS\t/m/a.mp3\t1\n", 1, "not a drawn history"},
        DamageCase{"LaterVersion", "kelvor drawn history 3\n/m/a.mp3\n", 1,
                   "a drawn history of version 3, which this program does not read"},
        DamageCase{"BomBeforeAnotherList", "\xEF\xBB\xBFsome list\n", 1, "not a drawn history"},
        DamageCase{"RawByteNotUtf8", kFirst + "/m/a.mp3\n/m/Caf\xE9.mp3\n", 3, "not UTF-8"},
        DamageCase{"CrWithinAPath", kFirst + "/m/a\r.mp3\n", 2, "a CR in a path"},
        DamageCase{"TwoFields", kFirst + "Rock\t/m/a.mp3\n", 2, "CATEGORY, PATH and FULL PATH"},
        DamageCase{"FourFields", kFirst + "Rock\ta\t/m/a\tb\n", 2, "with a TAB between"},
        DamageCase{"EmptyCategory", kFirst + "\ta.mp3\t/m/a.mp3\n", 2, "an empty path"},
        DamageCase{"UnknownEscape", kFirst + "/m/a\\q.mp3\n", 2, "backslash"},
        DamageCase{"ShortHexEscape", kFirst + "/m/a\\x4", 2, "backslash"},
        DamageCase{"TrailingBackslash", kFirst + "/m/a\\\n", 2, "backslash"},
        DamageCase{"EndlessLine", kFirst + "/m/a.mp3\n/m/" + std::string(70000, 'a') + "\n", 3,
                   "a line longer than 65536 bytes"},
        DamageCase{"EndlessFirstLine", std::string(70000, 'k'), 1, "not a drawn history"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The writer and the reader agree on the longest line: a path whose line the reader
// would call damage is never written, plain or escaped, so the file stays readable.
TEST(HistoryFile, APathTooLongForALineIsNotWritten) {
    // One byte over the cap, counting the slash.
    const std::string plainLong = "/" + std::string(kHistoryLineCap, 'a');
    // Short as a path but too long once escaped, since each byte takes four characters: with a cap
    // of 65536 that is 16385 * 4 + 1 = 65541. The length must therefore be measured on the escaped
    // line.
    const std::string escapedLong =
        "/" + std::string(kHistoryLineCap / 4 + 1, '\xFF');  // \xFF each
    // Exactly the cap with its slash, so the LF that ends the line does not count towards it.
    const std::string fits = "/" + std::string(kHistoryLineCap - 1, 'b');
    // The long path stands once first and once last; either way its neighbour survives and the
    // file stays readable.
    for (const Paths& paths : {Paths{plainLong, "/a.mp3"}, Paths{"/a.mp3", escapedLong}}) {
        const DecodedHistory back = decodeHistory(encodeHistory(paths));
        ASSERT_TRUE(back.ok) << back.damage.reason;
        EXPECT_EQ(back.paths.strings(), Paths{"/a.mp3"});
    }
    const DecodedHistory back = decodeHistory(encodeHistory(Paths{fits}));
    ASSERT_TRUE(back.ok) << back.damage.reason;
    EXPECT_EQ(back.paths.strings(), Paths{fits});
}

// What a hand edit leaves, and the older version, read as the lines they hold.
TEST(HistoryFile, ReadsHandEditedFilesAndTheFirstVersion) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::vector<std::string>> lines;  // path, category, relative
    };
    const std::string v1 = std::string(kHistoryFirstLineV1) + "\n";
    // The file order is category, relative, path, while the expected rows put the path first; a
    // line with one field leaves the other two empty. A CR is dropped only before an LF, and blank
    // lines give nothing. Fields are split at raw TABs before escapes are resolved, so an escaped
    // TAB stays inside its category.
    const Case cases[] = {
        {"CrLf",
         "kelvor drawn history 2\r\n/m/a.mp3\r\nRock\tb.mp3\t/m/b.mp3\r\n",
         {{"/m/a.mp3", "", ""}, {"/m/b.mp3", "Rock", "b.mp3"}}},
        {"Bom", "\xEF\xBB\xBF" + kFirst + "/m/a.mp3\n", {{"/m/a.mp3", "", ""}}},
        {"BlankLines",
         kFirst + "\n/m/a.mp3\n\r\n\n/m/b.mp3\n\n",
         {{"/m/a.mp3", "", ""}, {"/m/b.mp3", "", ""}}},
        {"VersionOneKeepsATabInItsPath", v1 + "/m/a\tb.mp3\n", {{"/m/a\tb.mp3", "", ""}}},
        {"EscapesInEveryField",
         kFirst + "R\\tx\ta\\tb\\xE9\t/m/a\\tb\\xE9\n",
         {{"/m/a\tb\xE9", "R\tx", "a\tb\xE9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With 1-byte pieces the BOM's three bytes, and the CR and LF of one line end, arrive in
        // separate feeds.
        for (std::size_t piece : {1u, 5u, 4096u}) {
            std::vector<std::vector<std::string>> got;
            // Taking a HistoryLine gives all three fields, where the callback in streamed() sees
            // the path alone.
            HistoryDecoder decoder([&got](const HistoryLine& line) {
                got.push_back({std::string(line.path), std::string(line.category),
                               std::string(line.relative)});
            });
            for (std::size_t at = 0; at < c.bytes.size() && decoder.ok(); at += piece)
                decoder.feed(std::string_view(c.bytes).substr(at, piece));
            decoder.feed({});
            EXPECT_TRUE(decoder.ok()) << decoder.damage().reason;
            EXPECT_EQ(got, c.lines);
        }
    }
}

TEST(HistoryFile, ReadsWhatEditorsLeave) {
    // No LF after the last line, and lower-case hex digits.
    const DecodedHistory got = decodeHistory(kFirst + "/m/a.mp3\n/m/Caf\\xe9.mp3");
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.paths.strings(), (Paths{"/m/a.mp3", "/m/Caf\xE9.mp3"}));
    // A version line alone, even without its LF, is a valid empty history, unlike empty input.
    EXPECT_TRUE(decodeHistory(std::string(kHistoryFirstLine)).ok);
}

// Read a piece at a time, a long file gives what decodeHistory gives, lines and escapes
// cut at any place between two pieces.
TEST(HistoryFile, ReadsALongFileAPieceAtATimeAsAWhole) {
    Paths paths;
    // The additions overlap: k = 0 and every multiple of 1001 (7 * 11 * 13) get all three in one
    // path.
    for (int k = 0; k < 20000; ++k) {
        std::string p = "/music/Artist " + std::to_string(k / 12) + "/" + std::to_string(k);
        if (k % 7 == 0) p += "/Caf\xE9";        // an escape
        if (k % 11 == 0) p += "/two\nlines";    // another
        if (k % 13 == 0) p += "/\xE2\x99\xAB";  // UTF-8 as it is
        paths.push_back(p + ".mp3");
    }
    const std::string bytes = encodeHistory(paths);
    ASSERT_GT(bytes.size(), 600000u);  // a few of the reader's pieces
    const DecodedHistory whole = decodeHistory(bytes);
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.paths.strings(), paths);
    for (std::size_t piece : {1u, 4093u, 65536u}) {
        const Streamed s = streamed(bytes, piece);
        EXPECT_TRUE(s.ok) << s.damage.reason;
        EXPECT_EQ(s.paths, paths) << piece;
    }
    TempDir dir;
    const HistoryRead read = readHistoryFile(dir.write("drawn.txt", bytes));
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.paths.strings(), paths);
    // Without its last LF, with plain paths only.
    const std::string plain = encodeHistory({"/m/a.mp3", "/m/b.mp3"});
    // With the LF cut off, the second path can come only from the closing empty piece.
    EXPECT_EQ(streamed(plain.substr(0, plain.size() - 1), 2).paths,
              (Paths{"/m/a.mp3", "/m/b.mp3"}));
}

// A file of one endless line (here a sparse one of 1 GiB) is reported, not held.
TEST(HistoryFile, AnEndlessLineIsDamageFoundAtOnce) {
    TempDir dir;
    const std::string path = dir.write("drawn.txt", kFirst);
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    const HistoryRead got = readHistoryFile(path);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.message, path + ": line 2: a line longer than 65536 bytes");
}

TEST(HistoryFile, MissingFileIsAnEmptyHistory) {
    TempDir dir;
    // The path is named but nothing is created there. A missing file counts as success, while
    // empty bytes given to decodeHistory are damage.
    const HistoryRead got = readHistoryFile(dir.file("drawn.txt"));
    EXPECT_TRUE(got.ok);
    EXPECT_TRUE(got.paths.empty());
}

TEST(HistoryFile, UnreadableOrDamagedFileGivesOneLineWithPathAndReason) {
    TempDir dir;
    const std::string folder = dir.folder("drawn.txt");  // read fails: a folder
    HistoryRead got = readHistoryFile(folder);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.message, folder + ": Is a directory");

    const std::string damaged = dir.write("damaged.txt", kFirst + "/m/a.mp3\n\n/m/a\\q\n");
    got = readHistoryFile(damaged);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.message,
              damaged + ": line 4: a backslash that starts no \\\\, \\n, \\r, \\t or \\xHH");
    // The reason spells its escapes out as backslash and letter, so no real line break gets into
    // the message.
    EXPECT_EQ(got.message.find('\n'), std::string::npos);
}

TEST(HistoryFile, WriteReplacesTheFileWholeOrNotAtAll) {
    TempDir dir;
    const std::string path = dir.write("drawn.txt", kFirst + "/old.mp3\n");
    // An empty status means success; a failure holds the error.
    ASSERT_FALSE(writeHistoryFile(path, {"/m/a.mp3", "/m/\xE9"}));
    EXPECT_EQ(contentOf(path), kFirst + "/m/a.mp3\n/m/\\xE9\n");

    FailingFileWriter full;
    // Fewer than the 23 bytes of the version line and its LF, so the space runs out before any
    // path is written.
    full.bytesBeforeFull = 10;
    const FileStatus failed = writeHistoryFile(path, {"/m/b.mp3"}, {}, full);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message(), path + ": No space left on device");
    // The earlier contents must survive the failed write in full.
    EXPECT_EQ(contentOf(path), kFirst + "/m/a.mp3\n/m/\\xE9\n");
}

}  // namespace
}  // namespace kelvor::test

namespace kelvor::test {
namespace {

// Round lines, read a piece at a time as the file reader reads them.
TEST(HistoryFile, RoundLinesGiveEachCategorysRoundsApartFromTheSongs) {
    using Rounds = std::vector<std::pair<std::string, std::int64_t>>;
    std::string bytes = std::string(kHistoryFirstLine) + "\n";
    ASSERT_TRUE(appendRoundsLine(bytes, "Rock", 3));
    // The category is escaped like a path: the valid UTF-8 stays, while the TAB, LF and FF byte
    // are written as escapes. A raw TAB would otherwise split the line into more fields.
    ASSERT_TRUE(appendRoundsLine(bytes, "Caf\xC3\xA9\tNoir\n\xFF", 12));
    EXPECT_EQ(bytes,
              "kelvor drawn history 2\nRock\trounds 3\nCaf\xC3\xA9\\tNoir\\n\\xFF\trounds 12\n");
    bytes += "Rock\ta.mp3\t/m/Rock/a.mp3\n/m/b.mp3\n";
    struct Case {
        std::string bytes;
        Rounds rounds;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {bytes, {{"Rock", 3}, {"Caf\xC3\xA9\tNoir\n\xFF", 12}}, {"/m/Rock/a.mp3", "/m/b.mp3"}},
        // In version 1 every line is a full path.
        {std::string(kHistoryFirstLineV1) + "\nRock\trounds 3\n", {}, {"Rock\trounds 3"}},
    };
    for (const Case& c : cases) {
        // The last size feeds the whole text at once.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, c.bytes.size()}) {
            SCOPED_TRACE(c.bytes + " in pieces of " + std::to_string(piece));
            Rounds rounds;
            std::vector<std::string> paths;
            HistoryDecoder decoder(
                std::function<void(const HistoryLine&)>([&](const HistoryLine& line) {
                    // Song lines carry a negative count, so zero or more marks a round line.
                    if (line.rounds >= 0) {
                        rounds.emplace_back(std::string(line.category), line.rounds);
                    } else {
                        paths.emplace_back(line.path);
                    }
                }));
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                ASSERT_TRUE(decoder.feed(std::string_view(c.bytes).substr(at, piece)));
            ASSERT_TRUE(decoder.feed({}));
            EXPECT_EQ(rounds, c.rounds);
            EXPECT_EQ(paths, c.paths);
        }
    }
    // The readers of paths alone never see a round line.
    EXPECT_EQ(decodeHistory(bytes).paths.strings(),
              (std::vector<std::string>{"/m/Rock/a.mp3", "/m/b.mp3"}));
    // Two fields are accepted only when the second is "rounds " and a plain number; a trailing
    // letter, a missing number or a bad escape in the category is damage.
    for (const std::string damaged : {"Rock\trounds 3x", "Rock\trounds ", "R\\q\trounds 3"}) {
        SCOPED_TRACE(damaged);
        const DecodedHistory got =
            decodeHistory(std::string(kHistoryFirstLine) + "\n" + damaged + "\n");
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.damage.line, 2);
    }
}

}  // namespace
}  // namespace kelvor::test

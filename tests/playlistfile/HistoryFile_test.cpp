/*
 * Checks the text form of the history, a fixed first line and then one path per line, with
 * backslash escapes for line breaks, backslashes and bytes that are not UTF-8. Two parameterised
 * suites work on bytes in memory: one encodes paths and decodes them again, the other decodes
 * damaged text and looks at the line and reason reported. The plain tests go on to real files in a
 * temporary folder, where a missing file counts as empty and a failed write must leave the former
 * content.
 */
#include "playlistfile/HistoryFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FailingFileWriter.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

using Paths = std::vector<std::string>;

const std::string kFirst = std::string(kHistoryFirstLine) + "\n";

struct PathCase {
    const char* name;
    std::string path;
    std::string line;  // as the file holds it
};

class HistoryPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(HistoryPaths, EveryPathIsOneLineAndComesBackByteForByte) {
    const PathCase& c = GetParam();
    // The second path shows that the first one ends at its own LF: a raw line break let through
    // would push "/next.mp3" down and add a path.
    const std::string bytes = encodeHistory({c.path, "/next.mp3"});
    EXPECT_EQ(bytes, kFirst + c.line + "\n/next.mp3\n");
    const DecodedHistory back = decodeHistory(bytes);
    ASSERT_TRUE(back.ok) << back.damage.reason;
    EXPECT_EQ(back.paths.strings(), (Paths{c.path, "/next.mp3"}));
}

// The backslash has to be escaped along with the rest. Were the name "/m/\x41\n" written as it
// stands, decoding would turn it into "/m/A" and a line break; doubled, its backslashes come back
// as plain text.
INSTANTIATE_TEST_SUITE_P(
    Paths, HistoryPaths,
    ::testing::Values(PathCase{"Plain", "/music/Rock/Song.mp3", "/music/Rock/Song.mp3"},
                      PathCase{"Utf8", "/music/Caf\xC3\xA9/\xE2\x99\xAB.mp3",
                               "/music/Caf\xC3\xA9/\xE2\x99\xAB.mp3"},
                      PathCase{"TabAndStar", "/m/a\tb*c.mp3", "/m/a\tb*c.mp3"},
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
    // Matched as a substring, so the wording around it may change without breaking the case.
    std::string reason;  // a part of it
};

class HistoryDamageCases : public ::testing::TestWithParam<DamageCase> {};

TEST_P(HistoryDamageCases, NamesTheLineAndWhy) {
    const DamageCase& c = GetParam();
    const DecodedHistory got = decodeHistory(c.bytes);
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(got.paths.empty());
    EXPECT_EQ(got.damage.line, c.line);
    EXPECT_NE(got.damage.reason.find(c.reason), std::string::npos) << got.damage.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, HistoryDamageCases,
    ::testing::Values(
        DamageCase{"EmptyFile", "", 1, "not a drawn history"},
        DamageCase{"PlaylistInstead", "Rock\tAbba\tSOS\t/m/a.mp3\t1\n", 1, "not a drawn history"},
        DamageCase{"LaterVersion", "kelvor drawn history 2\n/m/a.mp3\n", 1, "not a drawn history"},
        DamageCase{"EmptyLine", kFirst + "/m/a.mp3\n\n/m/b.mp3\n", 3, "empty line"},
        DamageCase{"RawByteNotUtf8", kFirst + "/m/a.mp3\n/m/Caf\xE9.mp3\n", 3, "not UTF-8"},
        DamageCase{"WindowsLineEnds", kFirst + "/m/a.mp3\r\n", 2, "CR"},
        DamageCase{"UnknownEscape", kFirst + "/m/a\\q.mp3\n", 2, "backslash"},
        DamageCase{"ShortHexEscape", kFirst + "/m/a\\x4", 2, "backslash"},
        DamageCase{"TrailingBackslash", kFirst + "/m/a\\\n", 2, "backslash"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(HistoryFile, ReadsWhatEditorsLeave) {
    // No LF after the last line, and lower-case hex digits.
    const DecodedHistory got = decodeHistory(kFirst + "/m/a.mp3\n/m/Caf\\xe9.mp3");
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.paths.strings(), (Paths{"/m/a.mp3", "/m/Caf\xE9.mp3"}));
    // The first line alone, even without its LF, is a complete history with no paths.
    EXPECT_TRUE(decodeHistory(std::string(kHistoryFirstLine)).ok);
}

TEST(HistoryFile, MissingFileIsAnEmptyHistory) {
    TempDir dir;
    const HistoryRead got = readHistoryFile(dir.file("drawn.txt"));
    EXPECT_TRUE(got.ok);
    EXPECT_TRUE(got.paths.empty());
}

TEST(HistoryFile, UnreadableOrDamagedFileGivesOneLineWithPathAndReason) {
    TempDir dir;
    const std::string folder = dir.folder("drawn.txt");  // read fails: a folder
    HistoryRead got = readHistoryFile(folder);
    EXPECT_FALSE(got.ok);
    // The message is the path, a colon and the system's own text for the error; damage found in
    // the content puts the line number and reason there instead.
    EXPECT_EQ(got.message, folder + ": Is a directory");

    const std::string damaged = dir.write("damaged.txt", kFirst + "/m/a.mp3\n\n");
    got = readHistoryFile(damaged);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.message, damaged + ": line 3: an empty line");
    EXPECT_EQ(got.message.find('\n'), std::string::npos);
}

TEST(HistoryFile, WriteReplacesTheFileWholeOrNotAtAll) {
    TempDir dir;
    const std::string path = dir.write("drawn.txt", kFirst + "/old.mp3\n");
    // The status is empty on success and holds the error on failure, hence ASSERT_FALSE for a
    // write that works.
    ASSERT_FALSE(writeHistoryFile(path, {"/m/a.mp3", "/m/\xE9"}));
    EXPECT_EQ(contentOf(path), kFirst + "/m/a.mp3\n/m/\\xE9\n");

    FailingFileWriter full;
    // Ten bytes are too few for the first line and the nine bytes of "/m/b.mp3" with its LF, so
    // the write fails part way through.
    full.bytesBeforeFull = 10;
    const FileStatus failed = writeHistoryFile(path, {"/m/b.mp3"}, {}, full);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message(), path + ": No space left on device");
    // The content of the earlier successful write is still there, neither cut short nor mixed with
    // the new path.
    EXPECT_EQ(contentOf(path), kFirst + "/m/a.mp3\n/m/\\xE9\n");
}

}  // namespace
}  // namespace kelvor::test

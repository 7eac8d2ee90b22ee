/*
 * Checks that the streaming line reader yields the right lines whatever piece size it reads a file
 * in. Most tests write bytes to a temporary directory, collect the lines through one helper and
 * compare them with a literal list or with the whole-buffer splitter. The remaining tests call the
 * reader directly, for paths that must not open and for a file that grows between two reads.
 */
#include "playlistfile/PlaylistLines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "playlistfile/PlaylistOracles.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

struct Line {
    std::string text;
    // True when the reader kept only the start of an overlong line. It is part of the comparison,
    // so a shortened line never equals a whole one with the same text.
    bool cut = false;
    bool operator==(const Line&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Line.
// PrintToString escapes control bytes, which keeps a stray CR or NUL visible in a failure message.
void PrintTo(const Line& line, std::ostream* os) {
    *os << ::testing::PrintToString(line.text) << (line.cut ? " (cut)" : "");
}

// Uses EXPECT rather than ASSERT because ASSERT macros return without a value and don't compile in
// a function that returns one. A failed open or read is therefore recorded as a test failure, and
// the lines gathered so far are returned.
std::vector<Line> linesOf(const std::string& path, std::size_t piece, std::size_t longest) {
    FileResult<PlaylistLineReader> reader = PlaylistLineReader::open(path, piece, longest);
    EXPECT_TRUE(reader.ok());
    std::vector<Line> lines;
    if (!reader) return lines;
    for (;;) {
        const FileResult<bool> more = reader->next();
        EXPECT_TRUE(more.ok());
        // The error test comes first: only a successful result may be dereferenced, and its false
        // value means the end of the file.
        if (!more || !*more) break;
        lines.push_back({std::string(reader->line()), reader->cut()});
    }
    return lines;
}

TEST(PlaylistLines, EndsALineAtCrLfALoneCrOrALoneLfAndKeepsEverythingElse) {
    // The case with a NUL gives its lengths explicitly, 10 bytes in and 4 for the first line,
    // since a plain literal would stop at the NUL.
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"/a\r\n/b\r\n", {"/a", "/b"}},
        {"/a\r/b\r", {"/a", "/b"}},  // CR only
        {"/a\n/b\n", {"/a", "/b"}},  // LF only
        {"/a\r\n/b", {"/a", "/b"}},  // no end after the last line
        {"\r\n", {""}},              // one blank line
        {"/a\r\n\r\n\r\n/b\r\n", {"/a", "", "", "/b"}},
        {"/a\r\r\n/b", {"/a", "", "/b"}},  // CR, then CR LF
        {"/a\n\r/b", {"/a", "", "/b"}},    // LF CR is two ends
        {"  /a b \t\r\n; not a comment\r\n", {"  /a b \t", "; not a comment"}},
        {std::string("/a\0b\r\n\xFF\xFE\r\n", 10), {std::string("/a\0b", 4), "\xFF\xFE"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::vector<Line> expected;
        for (const std::string& line : c.lines) expected.push_back({line, false});
        const std::string path = dir.write("list.kvl", c.bytes);
        EXPECT_EQ(linesOf(path, PlaylistLineReader::kPieceSize, PlaylistLineReader::kLongestLine),
                  expected)
            << ::testing::PrintToString(c.bytes);
    }
}

// A line may be longer than a piece: it is kept whole up to the longest line.
TEST(PlaylistLines, ReadsALineOfAMegabyteAcrossPieces) {
    TempDir dir;
    const std::string huge(1 << 20, 'x');
    const std::string path = dir.write("list.kvl", huge + "\r\n/b");
    // The limit of 2 MiB is twice the line's length, so nothing may be cut.
    EXPECT_EQ(linesOf(path, PlaylistLineReader::kPieceSize, std::size_t{1} << 21),
              (std::vector<Line>{{huge, false}, {"/b", false}}));
}

TEST(PlaylistLines, ReadInPiecesGiveTheLinesOfTheWholeFile) {
    const std::string contents[] = {
        "",
        "a",
        "\r\n",
        "\r\r\n\n",
        "one\r\ntwo\r\n",
        "one\rtwo\nthree\r\n\r\nfour",
        "x\r",
        "\r\n\r\n\r",
        std::string("nul\0inside\r\n", 12),
        "a fairly long first line\r\nand a second one after it\rthe end\n",
    };
    TempDir dir;
    for (const std::string& bytes : contents) {
        const std::string path = dir.write("list.kvl", bytes);
        std::vector<Line> whole;
        for (const std::string_view line : splitPlaylistLines(bytes))
            whole.push_back({std::string(line), false});
        // Pieces of one byte and two put a CR at the end of a piece before its LF.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                        std::size_t{7}, PlaylistLineReader::kPieceSize})
            EXPECT_EQ(linesOf(path, piece, 1000), whole)
                << ::testing::PrintToString(bytes) << " in pieces of " << piece;
    }
}

// With a limit of 8, the 50 x's come back as 8 and marked cut, while 12345678, exactly 8 long,
// stays whole. The rest of the long line must be skipped, not returned as further lines.
TEST(PlaylistLines, ALineTooLongIsCutAndTheNextLineIsWhole) {
    TempDir dir;
    const std::string path =
        dir.write("list.kvl", "short\r\n" + std::string(50, 'x') + "\r\n12345678\nlast");
    // Pieces of 3 are shorter than the limit, so even a kept line spans several; a piece of 64
    // holds the whole long line and ends inside 12345678.
    for (const std::size_t piece : {std::size_t{3}, std::size_t{64}}) {
        EXPECT_EQ(linesOf(path, piece, 8),
                  (std::vector<Line>{
                      {"short", false}, {"xxxxxxxx", true}, {"12345678", false}, {"last", false}}))
            << piece;
    }
}

TEST(PlaylistLines, WhatIsNoRegularFileIsRefused) {
    TempDir dir;
    const auto folder = PlaylistLineReader::open(dir.path());
    // Stops the test here on success, since the next line reads the error.
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().error, EISDIR);
    EXPECT_FALSE(PlaylistLineReader::open(dir.file("none.kvl")).ok());
}

// A playlist that another program goes on appending to is read as it was when opened.
TEST(PlaylistLines, AFileThatGrowsWhileReadIsReadAsItWasOpened) {
    TempDir dir;
    const std::string path = dir.write("list.kvl", "one\r\ntwo\r\n");
    // Pieces of 3 bytes make the 10-byte file take several reads, so later ones happen after the
    // file has grown.
    FileResult<PlaylistLineReader> reader = PlaylistLineReader::open(path, 3, 1000);
    ASSERT_TRUE(reader.ok());
    std::vector<std::string> lines;
    // The bound ends the test even if the reader follows the growing file, which gains a line for
    // each one read.
    for (int grown = 0; grown < 1000; ++grown) {
        const FileResult<bool> more = reader->next();
        ASSERT_TRUE(more.ok());
        if (!*more) break;
        lines.emplace_back(reader->line());
        // The temporary stream closes at the end of this statement, so the added bytes are in the
        // file before the next read.
        std::ofstream(path, std::ios::app | std::ios::binary) << "more\r\n";
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace kelvor::test

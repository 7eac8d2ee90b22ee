/*
 * Checks the tag readers on the MP3 files of one folder against a table of expected values kept
 * beside them. The table is parsed once and shared by a test that compares it with the folder's
 * contents and by the parameterised tests, which run once per row. A duration parser, tested on
 * its own, turns the reader's text back into seconds so that it can be set against the number in
 * the table.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tags/IDTAG.h"
#include "tags/TagsTestUtil.h"
#include "text/Utf8.h"

namespace kelvor::test {
namespace {

const std::string kRealDir = std::string(KELVOR_FIXTURES_DIR) + "/real";

// One row of expected.tsv: what mutagen and ffprobe read from the file.
struct RealFixture {
    std::string file;
    std::string artist;
    std::string title;
    double seconds = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RealFixture.
void PrintTo(const RealFixture& row, std::ostream* os) {
    *os << row.file;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    // Empty cells are kept: "a\t\tb" gives "a", "" and "b". A line with n tabs always gives n + 1
    // cells, so an empty line gives one, and loadRows then refuses the whole table.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    return cells;
}

// The rows of expected.tsv; none when the file is missing, its header is not the one
// make.sh writes, or a row does not parse (RealFixtureTable then fails).
std::vector<RealFixture> loadRows() {
    std::ifstream in(kRealDir + "/expected.tsv");
    std::string line;
    if (!std::getline(in, line) || line != "file\tartist\ttitle\tseconds") return {};
    std::vector<RealFixture> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = splitTabs(line);
        if (cells.size() != 4) return {};
        RealFixture row{cells[0], cells[1], cells[2]};
        const std::string& s = cells[3];
        // from_chars ignores the locale and skips no blanks. The test on end refuses a cell with
        // anything after the number, such as "12.5s".
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), row.seconds);
        if (ec != std::errc() || end != s.data() + s.size()) return {};
        rows.push_back(row);
    }
    return rows;
}

const std::vector<RealFixture>& rows() {
    static const std::vector<RealFixture> kRows = loadRows();
    return kRows;
}

// The seconds of a Duration text: "SS", "MM:SS" or "HH:MM:SS", two digits a part but
// the first; nothing for any other text.
std::optional<long> durationSeconds(std::string_view text) {
    long total = 0;
    int parts = 0;
    while (true) {
        const std::size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        // Only the first part may have any length, so "75" is 75 seconds. An empty part also
        // catches a colon at either end, as in "3:", where the next round finds no text left.
        if (part.empty() || (parts > 0 && part.size() != 2)) return std::nullopt;
        long value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars accepts a minus sign, hence the test for a negative value; a number too large
        // for long comes back through ec.
        if (ec != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
        if (parts > 0 && value > 59) return std::nullopt;
        // "01:00:09" goes 1, then 1 * 60 + 0 = 60, then 60 * 60 + 9 = 3609.
        total = total * 60 + value;
        // Counted before the return below, so a fourth part is refused even when it ends the text.
        if (++parts > 3) return std::nullopt;
        if (colon == std::string_view::npos) return total;
        text.remove_prefix(colon + 1);
    }
}

TEST(RealFixtureDuration, ReadsEachFormOfTheText) {
    EXPECT_EQ(durationSeconds("07"), 7);
    EXPECT_EQ(durationSeconds("03:05"), 185);
    EXPECT_EQ(durationSeconds("01:00:09"), 3609);
    for (const char* bad : {"", ":", "3:", "03:5", "01:60", "01:02:03:04", "x", "-1", "03.0"})
        EXPECT_EQ(durationSeconds(bad), std::nullopt) << '"' << bad << '"';
}

TEST(RealFixtureTable, HasARowForEveryFileOfTheFolderAndAFileForEveryRow) {
    ASSERT_FALSE(rows().empty()) << kRealDir << "/expected.tsv gave no rows";
    std::set<std::string> listed;
    for (const RealFixture& row : rows()) {
        EXPECT_TRUE(listed.insert(row.file).second) << row.file << " is listed twice";
        EXPECT_TRUE(std::filesystem::is_regular_file(kRealDir + "/" + row.file)) << row.file;
    }
    // The other direction: a file added without a row fails here. The extension is compared
    // exactly, which leaves out expected.tsv itself.
    for (const auto& entry : std::filesystem::directory_iterator(kRealDir)) {
        if (entry.path().extension() == ".mp3") {
            EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path();
        }
    }
}

class RealFixtures : public ::testing::TestWithParam<RealFixture> {
  protected:
    std::string path() const { return kRealDir + "/" + GetParam().file; }
};

TEST_P(RealFixtures, FullReaderGivesWhatTheToolsRead) {
    const RealFixture& row = GetParam();
    const TrackInfo info = readTrackInfo(ReaderKind::Full, path());

    EXPECT_TRUE(info.Utf8);
    EXPECT_TRUE(info.HasHeader);
    EXPECT_EQ(info.Artist, row.artist);
    EXPECT_EQ(info.Title, row.title);

    const std::optional<long> seconds = durationSeconds(info.Duration);
    if (!seconds) {
        ADD_FAILURE() << "Duration \"" << info.Duration << "\" is not SS, MM:SS or HH:MM:SS";
    } else {
        // The text holds whole seconds and the table fractions, so 185.4 matches 185 or 186.
        EXPECT_NEAR(static_cast<double>(*seconds), row.seconds, 1.0)
            << "Duration \"" << info.Duration << "\"";
        EXPECT_EQ(info.Seconds, *seconds) << "the seconds beside the text";
    }

    forEachField(info, [](const char* name, const auto& value) {
        // The lambda is instantiated for each field type, and the numeric ones must skip the
        // string checks at compile time.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            EXPECT_TRUE(isValidUtf8(value)) << name << " is not UTF-8";
            // A byte-order mark kept as text: undecoded (FF FE, FE FF) or decoded
            // byte by byte as Windows-1252 ("ÿþ", "þÿ").
            for (const std::string_view bom :
                 {"\xFF\xFE", "\xFE\xFF", "\xC3\xBF\xC3\xBE", "\xC3\xBE\xC3\xBF"})
                EXPECT_FALSE(std::string_view(value).starts_with(bom))
                    << name << " begins with a byte-order mark";
        }
    });
}

TEST_P(RealFixtures, ClassicReaderGivesARecordOfBytes) {
    const TrackInfo info = ReadTrackInfo(path());
    EXPECT_FALSE(info.Utf8);
}

// GoogleTest wants unique names of letters, digits and underscores: "a-b.mp3" becomes "a_b_mp3".
// Files in the table must therefore differ in more than punctuation.
std::string testName(const ::testing::TestParamInfo<RealFixture>& info) {
    std::string name = info.param.file;
    for (char& c : name) {
        // isalnum is undefined for negative values, which a plain char may hold for bytes above
        // 0x7F.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, RealFixtures, ::testing::ValuesIn(rows()), testName);

}  // namespace
}  // namespace kelvor::test

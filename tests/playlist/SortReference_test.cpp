// The table's sort against a plain stable sort with the rule written out directly, over
// generated columns: whole numbers close together and far apart, numbers longer than
// any machine integer, numbers a double cannot tell apart, and texts of every kind,
// accented letters and letters that sort as two among them, as UTF-8 in the
// OrderNumber and the Artist column alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "playlist/PlaylistFixture.h"
#include "playlist/PlaylistTable.h"
#include "text/Utf8.h"

namespace kelvor::test {
namespace {

// A decimal number as sign, integer digits and fraction digits, zeros that do not count
// taken off; empty when the text is not a number.
struct Decimal {
    bool isNumber = false;
    bool negative = false;
    std::string whole;
    std::string fraction;
};

Decimal decimalOf(const std::string& text) {
    static const std::regex number(R"([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+))");
    Decimal d;
    if (!std::regex_match(text, number)) return d;
    d.isNumber = true;
    std::string body = text;
    if (body[0] == '+' || body[0] == '-') {
        d.negative = body[0] == '-';
        body.erase(0, 1);
    }
    const std::size_t point = body.find('.');
    d.whole = body.substr(0, point);
    if (point != std::string::npos) d.fraction = body.substr(point + 1);
    d.whole.erase(0, d.whole.find_first_not_of('0') == std::string::npos
                         ? d.whole.size()
                         : d.whole.find_first_not_of('0'));
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    if (d.whole.empty() && d.fraction.empty()) d.negative = false;
    return d;
}

// <0, 0, >0 by value.
int compareDecimals(const Decimal& a, const Decimal& b) {
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    int magnitude = 0;
    if (a.whole.size() != b.whole.size())
        magnitude = a.whole.size() < b.whole.size() ? -1 : 1;
    else if (a.whole != b.whole)
        magnitude = a.whole < b.whole ? -1 : 1;
    else if (a.fraction != b.fraction)
        magnitude = a.fraction < b.fraction ? -1 : 1;
    return a.negative ? -magnitude : magnitude;
}

// The letters the generated texts hold beyond ASCII, each with the letters a reader
// sorts it with.
const std::map<char32_t, std::u32string> kReaderLetters = {
    {U'É', U"e"}, {U'é', U"e"}, {U'È', U"e"},  {U'Æ', U"ae"}, {U'æ', U"ae"}, {U'ß', U"ss"},
    {U'Ø', U"o"}, {U'ø', U"o"}, {U'Œ', U"oe"}, {U'œ', U"oe"}, {U'Ç', U"c"},  {U'ç', U"c"},
    {U'Þ', U"þ"}, {U'þ', U"þ"}, {U'ÿ', U"y"},  {U'Ÿ', U"y"},  {U'×', U"×"},
};

// The text's characters as a reader compares them: ASCII letters in lower case, the
// letters above by their base letters, a byte that is no UTF-8 as itself after every
// character.
std::u32string readerFold(const std::string& text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char ch = decodeUtf8At(text, pos);
        const char32_t c = ch.value;
        pos += ch.length;
        if (c < 0x80 || c >= kInvalidByteBase) {
            out += (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
            continue;
        }
        const auto letter = kReaderLetters.find(c);
        if (letter == kReaderLetters.end()) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c)
                          << " is outside the reference's letters";
            out += c;
            continue;
        }
        out += letter->second;
    }
    return out;
}

// Numbers before texts, numbers by value, texts as a reader compares them and then by
// their bytes.
bool referenceLess(const std::string& a, const std::string& b) {
    const Decimal x = decimalOf(a);
    const Decimal y = decimalOf(b);
    if (x.isNumber != y.isNumber) return x.isNumber;
    if (x.isNumber) return compareDecimals(x, y) < 0;
    const std::u32string fa = readerFold(a);
    const std::u32string fb = readerFold(b);
    if (fa != fb) return fa < fb;
    return a < b;  // std::string compares bytes as unsigned
}

// New row i is old row result[i].
std::vector<std::size_t> referenceOrder(const std::vector<std::string>& keys, SortOrder order) {
    std::vector<std::size_t> rows(keys.size());
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        return order == SortOrder::Ascending ? referenceLess(keys[a], keys[b])
                                             : referenceLess(keys[b], keys[a]);
    });
    return rows;
}

class Generator {
  public:
    explicit Generator(std::uint32_t seed) : engine_(seed) {}

    std::size_t below(std::size_t n) { return engine_() % n; }
    bool chance(std::size_t inN) { return below(inN) == 0; }

    std::string digits(std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + below(10));
        return out;
    }

    // A whole number written as a user or a file might write it.
    std::string wholeNumber(std::int64_t value) {
        std::string out;
        if (value < 0)
            out = "-";
        else if (chance(4))
            out = value == 0 && chance(2) ? "-" : "+";
        if (chance(5)) out += std::string(1 + below(3), '0');
        out += std::to_string(value < 0 ? -value : value);
        return out;
    }

    // Whole numbers within a few of each other, as an OrderNumber column holds them.
    std::string nearWholeNumber(std::size_t rows) {
        return wholeNumber(static_cast<std::int64_t>(below(2 * rows + 3)) -
                           static_cast<std::int64_t>(rows / 2));
    }

    // Whole numbers of up to 18 digits, or now and then a few more.
    std::string farWholeNumber() {
        std::string out = chance(2) ? "-" : (chance(3) ? "+" : "");
        out += digits(1 + below(chance(6) ? 22 : 18));
        return out;
    }

    // One to four letters of ASCII and of the reference's letters, as UTF-8; many of
    // them equal once case and accents are set aside.
    std::string word() {
        static const char* const kLetters[] = {
            "A",        "a",        "E",        "e",        "\xc3\x89", "\xc3\xa9", "\xc3\x88",
            "\xc3\x86", "\xc3\xa6", "\xc3\x9f", "s",        "S",        "\xc3\x98", "\xc3\xb8",
            "O",        "o",        "\xc5\x92", "\xc5\x93", "\xc3\x87", "\xc3\xa7", "C",
            "c",        "\xc3\x9e", "\xc3\xbe", "Z",        "z",        "\xc3\xbf", "\xc5\xb8",
            "\xc3\x97", " ",        "1",        "-"};
        std::string out;
        for (std::size_t n = 1 + below(4); n > 0; --n) out += kLetters[below(std::size(kLetters))];
        return out;
    }

    std::string anyCell(std::size_t rows) {
        static const char* const kTexts[] = {
            "",    "a",   "A",   "ab",  "AB",        "aB", "b",   "B1", "b1", "_",     "Z",
            "z",   "-",   "+",   ".",   "-.",        "+.", "1e3", " 5", "5 ", "1.2.3", "0x1",
            "--1", "+-1", "inf", "nan", "\xe9t\xe9", "\t", "7a",  "a7", "1,5"};
        static const char* const kCloseNumbers[] = {"9007199254740992",
                                                    "9007199254740993",
                                                    "9007199254740992.5",
                                                    "0.3",
                                                    "0.30000000000000001",
                                                    "0.29999999999999999",
                                                    "-0.3",
                                                    "-0.30000000000000001",
                                                    "1e0",
                                                    "1.",
                                                    ".5",
                                                    "-.5",
                                                    "0.50",
                                                    "5.",
                                                    "-0.0",
                                                    "+.0",
                                                    "00.000"};
        switch (below(7)) {
            case 0:
                return kTexts[below(std::size(kTexts))];
            case 6:
                return word();
            case 1:
                return kCloseNumbers[below(std::size(kCloseNumbers))];
            case 2:
                return farWholeNumber();
            case 3: {
                std::string out = chance(3) ? "-" : "";
                out += digits(below(25));
                out += '.';
                out += digits(below(25));
                return out;
            }
            case 4:
                return nearWholeNumber(rows);
            default:
                // A text that differs from a number by one character.
                return nearWholeNumber(rows) + (chance(2) ? "x" : "X");
        }
    }

  private:
    std::mt19937 engine_;
};

enum class Column { NearWholeNumbers, FarWholeNumbers, Renumbered, Anything };

std::vector<std::string> makeColumn(Generator& g, Column kind, std::size_t rows) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < rows; ++i) {
        switch (kind) {
            case Column::NearWholeNumbers:
                keys.push_back(g.nearWholeNumber(rows));
                break;
            case Column::FarWholeNumbers:
                keys.push_back(g.farWholeNumber());
                break;
            case Column::Renumbered:
                keys.push_back(std::to_string(i + 1));
                break;
            case Column::Anything:
                keys.push_back(g.anyCell(rows));
                break;
        }
    }
    if (kind == Column::Renumbered) {
        // A playlist shown sorted, with a number or two written twice.
        for (std::size_t i = rows; i > 1; --i) std::swap(keys[i - 1], keys[g.below(i)]);
        if (rows > 2 && g.chance(2)) {
            const std::size_t from = g.below(rows);
            keys[g.below(rows)] = keys[from];
        }
    }
    // Now and then one odd cell at the end, after every other cell was a whole number.
    if (rows > 0 && kind != Column::Anything && g.chance(8)) keys.back() = "1.5";
    return keys;
}

// Sorts the table, then checks the rows against the reference and the change log against
// the rows.
void expectSortMatchesReference(PlaylistTable& table, int keyColumn, SortOrder order) {
    const std::vector<std::string> keys = column(table, keyColumn);
    const std::vector<std::string> titles = column(table, kTitle);
    table.takeChanges();
    table.sort(keyColumn, order);

    const std::vector<std::size_t> expected = referenceOrder(keys, order);
    std::vector<std::string> expectedTitles;
    for (const std::size_t old : expected) expectedTitles.push_back(titles[old]);
    ASSERT_EQ(column(table, kTitle), expectedTitles)
        << (order == SortOrder::Ascending ? "ascending" : "descending");

    const std::vector<TableChange> log = table.takeChanges();
    bool moved = false;
    for (std::size_t i = 0; i < expected.size(); ++i) moved = moved || expected[i] != i;
    ASSERT_EQ(log.size(), moved ? 1u : 0u);
    if (!moved) return;
    ASSERT_EQ(log[0].kind, TableChange::Kind::RowsReordered);
    ASSERT_EQ(log[0].oldToNew.size(), keys.size());
    for (std::size_t old = 0; old < keys.size(); ++old)
        ASSERT_EQ(titles[old], table.cell(log[0].oldToNew[old], kTitle));
}

struct ColumnCase {
    const char* name;
    Column kind;
    std::uint32_t seed;
};

class SortReference : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(SortReference, SameOrderAsAStableSortWithTheRule) {
    const ColumnCase& c = GetParam();
    Generator g(c.seed);
    for (int round = 0; round < 400; ++round) {
        const std::size_t rows = g.below(round < 20 ? 4 : 48);
        const std::vector<std::string> numbers = makeColumn(g, c.kind, rows);
        const std::vector<std::string> artists = makeColumn(g, c.kind, rows);
        PlaylistTable table;
        for (std::size_t i = 0; i < rows; ++i)
            table.appendRow(song("c", artists[i], "t" + std::to_string(i), numbers[i]));
        SCOPED_TRACE("round " + std::to_string(round));
        // Each sort starts from the order the last one left, as the buttons do.
        expectSortMatchesReference(table, kOrderNumber, SortOrder::Ascending);
        expectSortMatchesReference(table, kArtist, SortOrder::Descending);
        expectSortMatchesReference(table, kOrderNumber, SortOrder::Descending);
        expectSortMatchesReference(table, kOrderNumber, SortOrder::Ascending);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, SortReference,
    ::testing::Values(ColumnCase{"NearWholeNumbers", Column::NearWholeNumbers, 11},
                      ColumnCase{"FarWholeNumbers", Column::FarWholeNumbers, 12},
                      ColumnCase{"Renumbered", Column::Renumbered, 13},
                      ColumnCase{"Anything", Column::Anything, 14}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kelvor::test

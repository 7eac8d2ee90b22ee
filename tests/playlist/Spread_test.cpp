#include "playlist/Spread.h"
#include "playlist/Numbering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "PlaylistFixture.h"
#include "playlist/Sorting.h"

namespace kelvor::test {
namespace {

using Texts = std::vector<std::string>;

// `rows` artists "A<k>" drawn from a pool of `pool`, k = pool * u^power for u uniform in
// [0, 1): a power above 1 makes the first artists of the pool the busy ones.
Texts artistsDrawn(std::mt19937_64& gen, int rows, int pool, double power) {
    Texts out;
    for (int i = 0; i < rows; ++i) {
        const double u = std::uniform_real_distribution<double>(0, 1)(gen);
        out.push_back("A" + std::to_string(static_cast<int>(std::pow(u, power) * pool)));
    }
    return out;
}

// Each artist "A<k>" in the category "Cat<k mod count>".
Texts categoriesOfArtists(const Texts& artists, int count) {
    Texts categories;
    for (const std::string& a : artists)
        categories.push_back("Cat" + std::to_string(std::stoi(a.substr(1)) % count));
    return categories;
}

std::vector<std::string_view> views(const Texts& texts) {
    return {texts.begin(), texts.end()};
}

// The smallest distance between two rows of one (non-empty) artist, counted row by
// row; 0 when no artist has two rows.
std::int64_t smallestDistance(const Texts& artistsInOrder) {
    std::map<std::string, std::int64_t> lastRow;
    std::int64_t smallest = 0;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(artistsInOrder.size()); ++i) {
        const std::string& a = artistsInOrder[static_cast<std::size_t>(i)];
        if (a.empty()) continue;
        const auto it = lastRow.find(a);
        if (it != lastRow.end() && (smallest == 0 || i - it->second < smallest))
            smallest = i - it->second;
        lastRow[a] = i;
    }
    return smallest;
}

// floor((n - t) / (m - 1)) from a count of its own; 0 when no artist has two rows.
std::int64_t expectedBound(const Texts& artists) {
    std::map<std::string, std::int64_t> count;
    for (const std::string& a : artists)
        if (!a.empty()) ++count[a];
    std::int64_t m = 0, t = 0;
    for (const auto& [a, c] : count) m = std::max(m, c);
    for (const auto& [a, c] : count) t += c == m;
    const auto n = static_cast<std::int64_t>(artists.size());
    return m < 2 ? 0 : (n - t) / (m - 1);
}

Texts inOrder(const std::vector<std::int64_t>& newToOld, const Texts& texts) {
    Texts out;
    for (const std::int64_t old : newToOld) out.push_back(texts[static_cast<std::size_t>(old)]);
    return out;
}

bool isPermutation(std::vector<std::int64_t> order, std::size_t n) {
    if (order.size() != n) return false;
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < n; ++i)
        if (order[i] != static_cast<std::int64_t>(i)) return false;
    return true;
}

Texts repeat(const std::string& text, int times) {
    return Texts(static_cast<std::size_t>(times), text);
}

Texts operator+(Texts a, const Texts& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Texts numbered(const std::string& stem, int count, int timesEach) {
    Texts out;
    for (int k = 0; k < count; ++k) out = out + repeat(stem + std::to_string(k), timesEach);
    return out;
}

// Categories in slot order, as a build leaves them: `perCategory` rows each, in turn.
Texts slotOrderCategories(std::size_t rows, std::size_t perCategory) {
    Texts out;
    for (std::size_t i = 0; i < rows; ++i) out.push_back("Cat" + std::to_string(i / perCategory));
    return out;
}

struct SpreadCase {
    const char* name;
    Texts artists;
    std::int64_t bound;  // worked out by hand
};

class SpreadCases : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadCases, ReachesTheBoundOnEverySeed) {
    const SpreadCase& c = GetParam();
    ASSERT_EQ(expectedBound(c.artists), c.bound);
    EXPECT_EQ(spreadBound(views(c.artists)).distance, c.bound);
    const Texts categories = slotOrderCategories(c.artists.size(), 7);
    for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
        MersenneRandom random(seed);
        const std::vector<std::int64_t> order =
            spreadOrder(views(c.artists), views(categories), random).newToOld;
        ASSERT_TRUE(isPermutation(order, c.artists.size())) << "seed " << seed;
        const std::int64_t got = smallestDistance(inOrder(order, c.artists));
        if (c.bound == 0)
            EXPECT_EQ(got, 0) << "seed " << seed;
        else
            EXPECT_GE(got, c.bound) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Playlists, SpreadCases,
    ::testing::Values(
        SpreadCase{"OneArtistOnly", repeat("Solo", 6), 1},
        SpreadCase{"AllArtistsDistinct", numbered("Artist ", 40, 1), 0},
        // 1,800 rows: one artist of 30, the rest in artists of 29 down to 1.
        SpreadCase{"OneProlificAmongMany",
                   repeat("Prolific", 30) + numbered("Busy ", 20, 29) + numbered("Some ", 60, 10) +
                       numbered("Few ", 70, 3) + numbered("Once ", 380, 1),
                   62},
        SpreadCase{"TiesOfLargestArtists", numbered("Tied ", 3, 10) + numbered("Once ", 20, 1), 5},
        SpreadCase{"EveryArtistTwice", numbered("Pair ", 4, 2), 4},
        // q = m - 1: the largest fill the tall columns, the artists of q rows the short ones.
        SpreadCase{"LargestAndOneLess", numbered("Three ", 2, 3) + numbered("Two ", 2, 2), 4},
        SpreadCase{"LargestAndOneLessMany",
                   numbered("Five ", 3, 5) + numbered("Four ", 9, 4) + numbered("One ", 2, 1), 12},
        // Empty artists are held apart from nothing: they neither count nor are counted.
        SpreadCase{"EmptyArtists", repeat("", 20) + repeat("A", 4) + repeat("B", 2), 8},
        SpreadCase{"OnlyEmptyArtists", repeat("", 9), 0},
        // Case and trailing blanks make another artist, as for "NO Dupes".
        SpreadCase{"ArtistsCompareByBytes", Texts{"abba", "ABBA", "abba ", "abba"}, 3}),
    [](const ::testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

// Random playlists, from a few artists with many songs each to many with one, with
// prolific artists drawn more often and some rows without an artist.
TEST(Spread, RandomPlaylistsAlwaysReachTheBound) {
    std::mt19937_64 gen(20260101);
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = std::uniform_int_distribution<int>(1, trial < 2000 ? 40 : 600)(gen);
        const int pool = std::uniform_int_distribution<int>(1, n)(gen);
        const double emptyShare = std::uniform_real_distribution<double>(0, 0.3)(gen);
        const int categoryCount = std::uniform_int_distribution<int>(1, 20)(gen);
        // Every other playlist has each artist in a category of its own choosing, as a
        // library sorted into folders gives them; the others mix categories freely.
        const bool artistsKeepToACategory = trial % 2 == 1;
        Texts artists, categories;
        for (int i = 0; i < n; ++i) {
            const double u = std::uniform_real_distribution<double>(0, 1)(gen);
            const int artist = static_cast<int>(u * u * pool);
            artists.push_back(std::uniform_real_distribution<double>(0, 1)(gen) < emptyShare
                                  ? std::string()
                                  : "A" + std::to_string(artist));
            categories.push_back("C" + std::to_string(artistsKeepToACategory
                                                          ? artist % categoryCount
                                                          : std::uniform_int_distribution<int>(
                                                                0, categoryCount - 1)(gen)));
        }
        std::sort(categories.begin(), categories.end());  // slot order
        MersenneRandom random(static_cast<std::uint64_t>(trial));
        const std::vector<std::int64_t> order =
            spreadOrder(views(artists), views(categories), random).newToOld;
        ASSERT_TRUE(isPermutation(order, artists.size())) << "trial " << trial;
        const std::int64_t bound = expectedBound(artists);
        ASSERT_EQ(spreadBound(views(artists)).distance, bound) << "trial " << trial;
        if (bound > 0) {
            ASSERT_GE(smallestDistance(inOrder(order, artists)), bound) << "trial " << trial;
        }
    }
}

// Every arrangement of every small playlist: no order does better than the bound, so
// the bound is the most there is and the spread that reaches it is the best.
TEST(Spread, NoOrderOfASmallPlaylistBeatsTheBound) {
    // Each playlist as the row counts of its artists, largest first, plus rows without
    // an artist; row counts are all that matter.
    std::vector<std::vector<int>> partitions;
    std::vector<int> part;
    const auto partitionsOf = [&](auto& self, int left, int largest) -> void {
        if (left == 0) {
            partitions.push_back(part);
            return;
        }
        for (int c = std::min(left, largest); c >= 1; --c) {
            part.push_back(c);
            self(self, left - c, c);
            part.pop_back();
        }
    };
    for (int n = 2; n <= 8; ++n) {
        for (int empty = 0; empty <= n; ++empty) {
            partitions.clear();
            partitionsOf(partitionsOf, n - empty, n - empty);
            for (const std::vector<int>& counts : partitions) {
                Texts artists = repeat("", empty);
                for (std::size_t k = 0; k < counts.size(); ++k)
                    artists = artists + repeat("A" + std::to_string(k), counts[k]);
                const std::int64_t bound = expectedBound(artists);
                if (bound == 0) continue;
                std::int64_t best = 0;
                Texts arrangement = artists;
                std::sort(arrangement.begin(), arrangement.end());
                do best = std::max(best, smallestDistance(arrangement));
                while (std::next_permutation(arrangement.begin(), arrangement.end()));
                EXPECT_EQ(best, bound) << "n " << n << ", " << empty << " without artist";

                const Texts categories = slotOrderCategories(artists.size(), 3);
                MersenneRandom random(static_cast<std::uint64_t>(n * 100 + empty));
                EXPECT_EQ(
                    smallestDistance(inOrder(
                        spreadOrder(views(artists), views(categories), random).newToOld, artists)),
                    bound);
            }
        }
    }
}

TEST(Spread, SameSeedSameOrderOtherSeedOtherOrder) {
    const Texts artists = numbered("Artist ", 30, 3) + repeat("", 10);
    const Texts categories = slotOrderCategories(artists.size(), 20);
    MersenneRandom a(5), b(5), c(6);
    const auto first = spreadOrder(views(artists), views(categories), a).newToOld;
    EXPECT_EQ(spreadOrder(views(artists), views(categories), b).newToOld, first);
    EXPECT_NE(spreadOrder(views(artists), views(categories), c).newToOld, first);
}

TEST(Spread, CategoriesGivenAsNumbersGiveTheOrderTheirTextsGive) {
    // Numbers far apart and not in the order the categories first come.
    const Texts artists = numbered("Artist ", 40, 4) + repeat("", 9);
    Texts categories;
    std::vector<std::uint32_t> numbers;
    for (std::size_t i = 0; i < artists.size(); ++i) {
        const std::uint32_t k = static_cast<std::uint32_t>((i * 7) % 5);
        categories.push_back("Cat" + std::to_string(k));
        numbers.push_back(1000 - 200 * k);
    }
    MersenneRandom a(3), b(3);
    EXPECT_EQ(spreadOrder(views(artists), numbers, a).newToOld,
              spreadOrder(views(artists), views(categories), b).newToOld);
}

struct SpacingCase {
    const char* name;
    Texts categories;
    double worst;
    double mean;
};

class CategorySpacingCases : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(CategorySpacingCases, MeasuresTheWidestGapAgainstEvenSpacing) {
    const SpacingCase& c = GetParam();
    const CategorySpacing got = categorySpacing(views(c.categories));
    EXPECT_DOUBLE_EQ(got.worst, c.worst);
    EXPECT_DOUBLE_EQ(got.mean, c.mean);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CategorySpacingCases,
    ::testing::Values(SpacingCase{"Alternating", {"A", "B", "A", "B"}, 1.0, 1.0},
                      // A: rows before it 1, between 1, after 3: 3 of an even 2.
                      SpacingCase{"TwoBlocks", {"A", "A", "B", "B"}, 1.5, 1.5},
                      // A: 6 rows between its two of an even 4; B: 2 of an even 1.6; C alone.
                      SpacingCase{"Uneven", {"A", "B", "B", "B", "C", "B", "A", "B"}, 1.5, 1.375},
                      SpacingCase{"SingleRowsLeftOut", {"A", "B", "C"}, 0.0, 0.0},
                      SpacingCase{"Empty", {}, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<SpacingCase>& info) { return std::string(info.param.name); });

// Playlists as a build leaves them (categories in slot order, each one block, so a
// ratio near its row count) come out with the categories mixed. Where every artist keeps
// to one category, as in a library sorted into folders, or where every row is free of
// the artist rule, the categories stand nearly evenly (a shuffle leaves the widest gap
// of a category near ln k times the even spacing, 6 to 9 here); where artists and
// categories are independent, a little better than a shuffle. The figures, averaged over
// seeds, are printed for the record.
TEST(Spread, CategoriesComeOutEvenlySpaced) {
    struct Kind {
        const char* name;
        Texts artists;
        Texts categories;
        double worstAtMost;  // averaged over the seeds
    };
    std::mt19937_64 gen(7);
    const auto randomArtists = [&](int rows, int pool, double power) {
        return artistsDrawn(gen, rows, pool, power);
    };
    // Each artist's rows in one category (its number modulo `count`), in slot order.
    const auto byArtist = [](Texts artists, int count) {
        std::sort(artists.begin(), artists.end(),
                  [count](const std::string& x, const std::string& y) {
                      return std::stoi(x.substr(1)) % count < std::stoi(y.substr(1)) % count;
                  });
        const Texts categories = categoriesOfArtists(artists, count);
        return std::pair{artists, categories};
    };
    const Texts mixed = randomArtists(2000, 500, 1);
    const auto [folders, folderCategories] = byArtist(randomArtists(5000, 500, 1), 20);
    const auto [prolific, prolificCategories] = byArtist(randomArtists(5000, 400, 3), 20);
    const Texts once = numbered("Once ", 400, 1);
    const Texts busy = repeat("Prolific", 30) + numbered("Busy ", 20, 29) +
                       numbered("Some ", 60, 10) + numbered("Few ", 70, 3) +
                       numbered("Once ", 380, 1);
    const std::vector<Kind> kinds = {
        {"all distinct, 4 categories", once, slotOrderCategories(once.size(), 100), 1.1},
        {"5,000 rows of 500 artists, each in one of 20 categories", folders, folderCategories, 4.5},
        {"5,000 rows, a few artists of hundreds, each in one of 20 categories", prolific,
         prolificCategories, 7},
        {"1,800 rows, one artist of 30, 18 categories", busy, slotOrderCategories(busy.size(), 100),
         4},
        {"2,000 rows of 500 artists, 20 categories mixed", mixed,
         slotOrderCategories(mixed.size(), 100), 7.5},
    };
    constexpr int kSeeds = 8;
    for (const Kind& k : kinds) {
        const CategorySpacing before = categorySpacing(views(k.categories));
        CategorySpacing spread;
        for (int seed = 0; seed < kSeeds; ++seed) {
            MersenneRandom random(static_cast<std::uint64_t>(11 + seed));
            const Texts after = inOrder(
                spreadOrder(views(k.artists), views(k.categories), random).newToOld, k.categories);
            const CategorySpacing one = categorySpacing(views(after));
            spread.worst += one.worst / kSeeds;
            spread.mean += one.mean / kSeeds;
        }
        std::printf("[ spacing  ] %s: worst %.2f mean %.2f (slot order: worst %.2f)\n", k.name,
                    spread.worst, spread.mean, before.worst);
        EXPECT_LE(spread.worst, k.worstAtMost) << k.name;
    }
}

// Station-like lists: artists drawn at random (some far busier than others), each in
// one category or across them, and the categories in slot order as a build leaves them.
struct StationList {
    const char* name;
    Texts artists;
    Texts categories;
    // False for a list no station plays: an artist of hundreds of songs, most of one
    // category, whose own gap leaves that category no room to be even.
    bool stationLike = true;
};
std::vector<StationList> stationLists() {
    std::mt19937_64 gen(29);
    const auto randomArtists = [&](int rows, int pool, double power) {
        return artistsDrawn(gen, rows, pool, power);
    };
    const auto byArtist = [](Texts artists, int count) {
        std::stable_sort(artists.begin(), artists.end(),
                         [count](const std::string& x, const std::string& y) {
                             return std::stoi(x.substr(1)) % count < std::stoi(y.substr(1)) % count;
                         });
        const Texts categories = categoriesOfArtists(artists, count);
        return StationList{"", artists, categories};
    };
    std::vector<StationList> lists;
    const auto add = [&](const char* name, StationList list) {
        list.name = name;
        lists.push_back(std::move(list));
    };
    add("week of 1,200 songs, 300 artists in their own of 12 folders",
        byArtist(randomArtists(1200, 300, 1), 12));
    add("5,000 rows of 500 artists, each in one of 20 categories",
        byArtist(randomArtists(5000, 500, 1), 20));
    add("5,000 rows, a few artists of hundreds, each in one of 20 categories",
        byArtist(randomArtists(5000, 400, 3), 20));
    lists.back().stationLike = false;
    const Texts mixed = randomArtists(2000, 500, 1);
    add("2,000 rows of 500 artists, 20 categories mixed",
        {"", mixed, slotOrderCategories(mixed.size(), 100)});
    const Texts busy = repeat("Prolific", 30) + numbered("Busy ", 20, 29) +
                       numbered("Some ", 60, 10) + numbered("Few ", 70, 3) +
                       numbered("Once ", 380, 1);
    add("1,800 rows, one artist of 30, 18 categories",
        {"", busy, slotOrderCategories(busy.size(), 100)});
    const Texts hours = randomArtists(600, 120, 2);
    add("600 rows of 120 artists, 5 categories mixed",
        {"", hours, slotOrderCategories(hours.size(), 120)});
    return lists;
}

// The goal: at half the largest gap, every category's widest gap within 1.5
// times its even spacing. Measured by categorySpacing, whose own cases above hold it to
// a count by hand; the gap by a count of its own.
TEST(Spread, AtHalfTheLargestGapEveryCategoryIsNearlyEvenlySpaced) {
    constexpr int kSeeds = 8;
    double sumOfWorst = 0, worstOfAll = 0;
    int measured = 0;
    for (const StationList& list : stationLists()) {
        const std::int64_t d = expectedBound(list.artists);
        const std::int64_t gap = std::max<std::int64_t>(1, d / 2);
        CategorySpacing atBound, atHalf;
        double worstHere = 0;
        for (int seed = 0; seed < kSeeds; ++seed) {
            MersenneRandom random(static_cast<std::uint64_t>(100 + seed));
            const SpreadOrder half =
                spreadOrder(views(list.artists), views(list.categories), random, gap);
            ASSERT_TRUE(isPermutation(half.newToOld, list.artists.size())) << list.name;
            EXPECT_EQ(half.kept, gap) << list.name;
            EXPECT_GE(smallestDistance(inOrder(half.newToOld, list.artists)), gap) << list.name;
            const CategorySpacing one =
                categorySpacing(views(inOrder(half.newToOld, list.categories)));
            atHalf.worst += one.worst / kSeeds;
            atHalf.mean += one.mean / kSeeds;
            worstHere = std::max(worstHere, one.worst);
            if (list.stationLike) {
                EXPECT_LE(one.worst, 1.5) << list.name << " seed " << seed;
            }
            const CategorySpacing full = categorySpacing(views(
                inOrder(spreadOrder(views(list.artists), views(list.categories), random).newToOld,
                        list.categories)));
            atBound.worst += full.worst / kSeeds;
            atBound.mean += full.mean / kSeeds;
        }
        // Half the gap never spaces the categories worse than the whole one does.
        EXPECT_LT(atHalf.worst, atBound.worst) << list.name;
        if (list.stationLike) {
            sumOfWorst += atHalf.worst;
            worstOfAll = std::max(worstOfAll, worstHere);
            ++measured;
        }
        std::printf(
            "[ gap      ] %s: d %lld, gap %lld: worst %.2f (at most %.2f) mean %.2f; at "
            "d: worst %.2f mean %.2f\n",
            list.name, static_cast<long long>(d), static_cast<long long>(gap), atHalf.worst,
            worstHere, atHalf.mean, atBound.worst, atBound.mean);
    }
    std::printf(
        "[ gap      ] at half the largest gap, station-like lists: worst %.2f on average, "
        "%.2f at worst\n",
        sumOfWorst / measured, worstOfAll);
}

TEST(Spread, EveryGapUpToTheBoundIsReached) {
    const StationList list = stationLists()[0];
    const std::int64_t d = expectedBound(list.artists);
    ASSERT_GE(d, 8);
    for (const std::int64_t gap : {std::int64_t{1}, std::int64_t{2}, d / 4, d / 2, d - 1, d}) {
        SCOPED_TRACE(gap);
        MersenneRandom random(3);
        const SpreadOrder order =
            spreadOrder(views(list.artists), views(list.categories), random, gap);
        // Up to half the bound the gap is kept as asked; nearer the bound the laying may
        // find no room and the order of the bound keeps more.
        if (gap <= d / 2) {
            EXPECT_EQ(order.kept, gap);
        } else {
            EXPECT_GE(order.kept, gap);
        }
        EXPECT_EQ(order.bound.distance, d);
        EXPECT_GE(smallestDistance(inOrder(order.newToOld, list.artists)), gap);
    }
}

TEST(Spread, SpreadPlaylistMovesWholeRowsAndRenumbers) {
    Playlist p;
    fill(p, {song("Rock", "Abba", "a1"), song("Rock", "Abba", "a2"), song("Rock", "Abba", "a3"),
             song("Pop", "Cher", "c1"), song("Pop", "Cher", "c2"), song("Pop", "", "e1"),
             song("Jazz", "Miles", "m1"), song("Jazz", "", "e2")});
    const SlotNames names = slotNames({"Rock", "Pop", "Jazz"});
    RENUM(p, names);
    // Mark one song by colour and make another current and entered.
    const auto rowOf = [&p](const std::string& title) {
        for (std::int64_t r = 0; r < p.table.rowCount(); ++r)
            if (p.table.cell(r, kTitle) == title) return r;
        return std::int64_t{-1};
    };
    p.table.setColours(rowOf("c2"), 0, kHighlightColours);
    p.table.setCurrentRow(rowOf("m1"));
    p.table.takeChanges();

    MersenneRandom random(3);
    const std::string text = spreadPlaylist(p, names, random);
    EXPECT_EQ(text, "artists at least 3 songs apart (the most this list allows)");

    Texts artists = column(p.table, kArtist);
    EXPECT_GE(smallestDistance(artists), 3);
    Texts titles = column(p.table, kTitle);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (Texts{"a1", "a2", "a3", "c1", "c2", "e1", "e2", "m1"}));
    for (std::int64_t r = 0; r < p.table.rowCount(); ++r) {
        const RowCells cells = p.table.rowCells(r);
        EXPECT_EQ(cells[kFilePath], "/music/" + cells[kTitle] + ".mp3");  // cells stay together
        EXPECT_EQ(cells[kOrderNumber], std::to_string(r + 1));
    }
    EXPECT_EQ(p.table.colours(rowOf("c2"), 0), kHighlightColours);
    EXPECT_EQ(p.table.currentRow(), rowOf("m1"));
    const bool reordered = std::any_of(
        p.table.changes().begin(), p.table.changes().end(),
        [](const TableChange& c) { return c.kind == TableChange::Kind::RowsReordered; });
    EXPECT_TRUE(reordered);

    // A sorted table goes back to its own order before it is spread.
    cmdPL_Click(p, names, 2);
    ASSERT_TRUE(p.PlaylistSorted);
    spreadPlaylist(p, names, random);
    EXPECT_FALSE(p.PlaylistSorted);
    EXPECT_GE(smallestDistance(column(p.table, kArtist)), 3);
}

TEST(Spread, SpreadPlaylistTellsWhenNoArtistRepeats) {
    const SlotNames names = slotNames({"Rock"});
    MersenneRandom random(1);
    Playlist empty;
    EXPECT_EQ(spreadPlaylist(empty, names, random), "no songs to spread");
    Playlist p;
    fill(p, {song("Rock", "A", "1"), song("Rock", "B", "2"), song("Rock", "", "3"),
             song("Rock", "", "4")});
    EXPECT_EQ(spreadPlaylist(p, names, random), "no artist twice in this list: categories spread");
    EXPECT_EQ(column(p.table, kOrderNumber), (Texts{"1", "2", "3", "4"}));
}

}  // namespace
}  // namespace kelvor::test

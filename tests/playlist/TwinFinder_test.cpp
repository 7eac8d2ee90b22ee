#include "playlist/TwinFinder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace kelvor::test {
namespace {

// Every pair compared once, each later copy marked: the rule the finder replaces.
std::vector<std::int64_t> quadraticTwins(const std::vector<std::string_view>& keys) {
    std::vector<bool> mark(keys.size(), false);
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            if (keys[i] == keys[j]) mark[j] = true;
    std::vector<std::int64_t> out;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (mark[i]) out.push_back(static_cast<std::int64_t>(i));
    return out;
}

std::vector<std::string_view> viewsOf(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

TEST(TwinFinderTest, LaterCopiesOfExactlyEqualKeysAreTwins) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::int64_t> twins;
    };
    const Case cases[] = {
        {{}, {}},
        {{"a"}, {}},
        {{"x", "y", "x", "z", "x"}, {2, 4}},
        // Empty keys are one key.
        {{"", "a", "", ""}, {2, 3}},
        // Case and trailing spaces make different keys.
        {{"Abba", "abba", "Abba ", "ABBA", "Abba"}, {4}},
        // A NUL inside a key counts as a byte like any other.
        {{std::string("a\0b", 3), "a", std::string("a\0b", 3)}, {2}},
        {{"/m/Song.mp3", "/M/Song.mp3", "/m/song.mp3"}, {}},
    };
    for (const Case& c : cases) {
        const auto keys = viewsOf(c.keys);
        EXPECT_EQ(findTwins(keys), c.twins)
            << "first key '" << (c.keys.empty() ? "" : c.keys[0]) << "'";
        EXPECT_EQ(findTwins(keys), quadraticTwins(keys));
    }
}

TEST(TwinFinderTest, SameRowsAsThePairwiseRuleOnRandomKeys) {
    // Few distinct keys and many, short and long, so the table grows past its first
    // size and its probes collide.
    std::mt19937 rng(7);
    for (int distinct : {1, 3, 50, 2000}) {
        std::vector<std::string> texts;
        std::uniform_int_distribution<int> pick(0, distinct - 1);
        for (int i = 0; i < 1500; ++i) {
            const int k = pick(rng);
            texts.push_back(k % 5 == 0 ? std::string()
                                       : "key " + std::string(k % 7, '#') + std::to_string(k));
        }
        const auto keys = viewsOf(texts);
        EXPECT_EQ(findTwins(keys), quadraticTwins(keys)) << distinct << " distinct keys";
    }
}

TEST(TwinFinderTest, NumbersGroupsInTheOrderTheyComeInRunsAndScattered) {
    // Keys in runs (rows of one category after another) and scattered, few distinct
    // and many (the table doubles several times), against numbers handed out by
    // looking back for the first equal key.
    std::mt19937 rng(5);
    for (int distinct : {1, 4, 40, 3000}) {
        for (const bool runs : {false, true}) {
            std::vector<std::string> texts;
            std::uniform_int_distribution<int> pick(0, distinct - 1);
            for (int i = 0; texts.size() < 2000; ++i) {
                const int k = pick(rng);
                const std::string key = k % 6 == 0 ? std::string() : "Artist " + std::to_string(k);
                for (int r = 0; r < (runs ? 1 + k % 4 : 1); ++r) texts.push_back(key);
            }
            const auto keys = viewsOf(texts);
            std::vector<std::uint32_t> expected(keys.size());
            std::uint32_t groups = 0;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                std::size_t f = 0;
                while (keys[f] != keys[i]) ++f;
                expected[i] = f == i ? groups++ : expected[f];
            }
            const TwinNumbers got = twinNumbers(keys);
            EXPECT_EQ(got.of, expected) << distinct << (runs ? " in runs" : "");
            EXPECT_EQ(got.groups, groups) << distinct << (runs ? " in runs" : "");
        }
    }
}

TEST(TwinFinderTest, ManyKeysAgreeWithASetOfSeenKeys) {
    // Enough keys that probes wrap around the table's end and runs of taken entries
    // form; the pairwise rule would be slow here, a set gives the same answer.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick(0, 60000);
    std::vector<std::string> texts;
    for (int i = 0; i < 100000; ++i) texts.push_back("/m/" + std::to_string(pick(rng)) + ".mp3");
    std::vector<std::int64_t> expected;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!seen.insert(texts[i]).second) expected.push_back(static_cast<std::int64_t>(i));
    ASSERT_GT(expected.size(), 20000u);
    EXPECT_EQ(findTwins(viewsOf(texts)), expected);
}

}  // namespace
}  // namespace kelvor::test

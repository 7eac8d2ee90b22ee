/*
 * Compares TextIndex with a plain hash map over generated texts. mixedTexts makes the input,
 * mapNumbers works out the number each text should get, and the tests require the same numbers
 * from single adds and from batches. Lookups are then tried on an index that has been moved, with
 * texts that were added and texts that were not. The strings live in a vector that outlasts the
 * index, because the index may hold views into them.
 */
#include "text/TextIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvor::test {
namespace {

// Numbers handed out by a map in the order texts first come: the rule the index keeps.
std::vector<std::uint32_t> mapNumbers(const std::vector<std::string_view>& texts) {
    // The keys are views, so the strings behind the texts must stay alive and unchanged during the
    // call.
    std::unordered_map<std::string_view, std::uint32_t> seen;
    std::vector<std::uint32_t> out;
    // The size is read before the insertion, so a new text gets the count of those before it. For
    // a known text emplace inserts nothing and returns the old entry: a, b, a gives 0, 1, 0.
    for (const std::string_view t : texts)
        out.push_back(seen.emplace(t, static_cast<std::uint32_t>(seen.size())).first->second);
    return out;
}

// Texts short (copied by the index) and long (kept as views), empty, with NULs, in runs
// and scattered, few distinct and many, so the table doubles and its probes collide.
std::vector<std::string> mixedTexts(int distinct, bool runs, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    std::vector<std::string> texts;
    // A run is added whole, so the result can pass 3000 by up to three texts.
    while (texts.size() < 3000) {
        const int k = pick(rng);
        // Different k can give the same text, since multiples of seven start out empty: distinct
        // is an upper limit. The long texts begin with the same slashes, so their first bytes do
        // not tell them apart.
        std::string text = k % 7 == 0   ? std::string()
                           : k % 3 == 0 ? std::string(40 + k % 9, '/') + std::to_string(k)
                                        : "artist " + std::to_string(k);
        // The length is passed because the literal begins with a NUL and would otherwise read as
        // empty.
        if (k % 11 == 0) text += std::string("\0x", 2);
        const int copies = runs ? 1 + k % 4 : 1;
        for (int c = 0; c < copies; ++c) texts.push_back(text);
    }
    return texts;
}

TEST(TextIndex, NumbersTextsInTheOrderTheyFirstComeOneByOneAndInBatches) {
    for (const int distinct : {1, 5, 60, 5000}) {
        for (const bool runs : {false, true}) {
            const std::vector<std::string> owned = mixedTexts(distinct, runs, 3);
            // These views point into owned, which must not change while the indexes below are in
            // use.
            const std::vector<std::string_view> texts(owned.begin(), owned.end());
            const std::vector<std::uint32_t> expected = mapNumbers(texts);
            const std::string what = std::to_string(distinct) + (runs ? " in runs" : "");

            TextIndex single;
            // The number the next new text must get; isNew has to be true exactly when that number
            // is handed out.
            std::uint32_t next = 0;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const TextIndex::Added added = single.add(texts[i]);
                ASSERT_EQ(added.number, expected[i]) << what << ", text " << i;
                EXPECT_EQ(added.isNew, added.number == next) << what << ", text " << i;
                if (added.isNew) ++next;
            }
            // The room given at construction may change how the table grows, but never the
            // numbers.
            for (const std::size_t room : {std::size_t{0}, texts.size()}) {
                TextIndex batch(room);
                std::vector<std::uint32_t> numbers;
                batch.addAll(texts, numbers);
                EXPECT_EQ(numbers, expected) << what << ", room " << room;
                EXPECT_EQ(batch.size(), single.size()) << what;
            }
        }
    }
}

TEST(TextIndex, FindsWhatWasAddedAndNothingElseAlsoAfterAMove) {
    const std::vector<std::string> owned = mixedTexts(800, false, 9);
    const std::vector<std::string_view> texts(owned.begin(), owned.end());
    TextIndex built;
    std::vector<std::uint32_t> numbers;
    built.addAll(texts, numbers);
    // The moved index must still answer from the short texts it copied, and being const it shows
    // that lookups need no write access.
    const TextIndex index = std::move(built);
    // Near misses: one byte more, one less, another case.
    std::vector<std::string> missing = {"Artist 1", "artist 1 ", "artist", std::string(1, '\0')};
    // No generated text ends in an exclamation mark, so these cannot have been added.
    for (std::size_t i = 0; i < texts.size(); i += 97) missing.push_back(owned[i] + "!");
    // Added texts come first and missing ones after, so the position alone tells which answer to
    // expect.
    std::vector<std::string_view> asked(texts.begin(), texts.end());
    asked.insert(asked.end(), missing.begin(), missing.end());
    std::vector<std::int64_t> found;
    index.findAll(asked, found);
    ASSERT_EQ(found.size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        // The signed 64-bit type has room for each 32-bit number and for -1, which means not
        // found.
        const std::int64_t expected = i < texts.size() ? std::int64_t{numbers[i]} : -1;
        EXPECT_EQ(found[i], expected) << "text " << i;
        EXPECT_EQ(index.find(asked[i]), expected) << "text " << i;
        if (expected >= 0) {
            EXPECT_EQ(index.text(static_cast<std::uint32_t>(expected)), asked[i]);
        }
    }
}

TEST(TextIndex, AnEmptyOrClearedIndexFindsNothing) {
    TextIndex index;
    std::vector<std::int64_t> found;
    index.findAll(std::vector<std::string_view>{"", "a"}, found);
    EXPECT_EQ(found, (std::vector<std::int64_t>{-1, -1}));
    EXPECT_EQ(index.find(""), -1);
    // The empty text is a text like others: absent at first, then new with number 0, which leaves
    // 1 for "a".
    EXPECT_TRUE(index.add("").isNew);
    EXPECT_EQ(index.add("a").number, 1u);
    // Clearing also starts the numbering again: "a" had number 1 before and gets 0 afterwards.
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.find("a"), -1);
    EXPECT_EQ(index.add("a").number, 0u);
}

}  // namespace
}  // namespace kelvor::test

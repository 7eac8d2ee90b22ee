#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kelvor {

// Texts numbered 0, 1, ... in the order they are first added; two texts are the same
// text when their bytes are (case counts, a NUL is a byte like any other). The one
// text-to-number table of the code: twins, sort ranks, category and artist numbers and
// the settings' key names all look texts up here.
//
// Open addressing over a power of two of 8-byte entries, at most half full and doubled
// when it fills: an entry is the upper half of the text's hash and its number + 1 (0
// marks a free entry), so a probe seldom reads a text that is not the one it wants.
// Numbers are 32-bit, as the playlist table numbers its rows: at most kMaxTexts texts,
// and adding one more throws std::length_error.
//
// The caller keeps every text it adds alive while the index is used: texts of up to
// kCopiedText bytes are copied side by side into the index, longer ones are kept as
// views. A text that the index hands back (text()) lives as long as the index.
class TextIndex {
  public:
    static constexpr std::size_t kMaxTexts = 0xFFFF'FFFFu;
    // Short texts (artists, categories, key names) are copied so that confirming a
    // match reads bytes near the last ones confirmed rather than a far-away row; long
    // ones (paths) seldom repeat and are read where they are. BM_FindTwins (the artist
    // case against the path case) and BM_KILLTWIN measure it.
    static constexpr std::size_t kCopiedText = 32;

    TextIndex() = default;
    // Room for `texts` texts before the table first doubles.
    explicit TextIndex(std::size_t texts);
    TextIndex(TextIndex&&) noexcept = default;
    TextIndex& operator=(TextIndex&&) noexcept = default;
    TextIndex(const TextIndex&) = delete;  // its views point into its own copies
    TextIndex& operator=(const TextIndex&) = delete;

    struct Added {
        std::uint32_t number = 0;
        bool isNew = false;
    };
    // The number of `text`, the next one when it is new.
    Added add(std::string_view text);
    // The number of `text`; -1 when it was never added.
    std::int64_t find(std::string_view text) const;

    // numbers[i] = add(texts[i]).number for each text in turn (numbers resized to fit);
    // a text is new exactly when its number is one more than any before it. Each text's
    // bytes and entry are asked of memory a few texts ahead, so the cache misses of a long
    // list overlap (BM_FindTwins, BM_KILLTWIN, BM_SpreadOrder).
    void addAll(std::span<const std::string_view> texts, std::vector<std::uint32_t>& numbers);
    // numbers[i] = find(texts[i]) for each text, looked up in blocks whose entries and
    // texts are asked of memory together (BM_ProfileSectionHasValues).
    void findAll(std::span<const std::string_view> texts, std::vector<std::int64_t>& numbers) const;

    std::string_view text(std::uint32_t number) const { return texts_[number]; }
    std::size_t size() const { return texts_.size(); }
    void clear();

    // The hash the index uses: the standard library's, which beat a word-at-a-time hash
    // on both BM_FindTwins and BM_ProfileSectionHasValues.
    static std::uint64_t hashOf(std::string_view text);

  private:
    struct Entry {
        std::uint32_t tag = 0;
        std::uint32_t numberPlusOne = 0;  // 0: free
    };

    static std::uint32_t tagOf(std::uint64_t hash) {
        return static_cast<std::uint32_t>(hash >> 32);
    }
    // The entry that holds `text`, or the free entry where it would go.
    std::size_t entryOf(std::string_view text, std::uint64_t hash) const;
    // Adds `text`, not yet in the index, at the free entry `at`.
    std::uint32_t insertAt(std::size_t at, std::string_view text, std::uint64_t hash);
    std::string_view keep(std::string_view text);
    void grow();

    std::vector<Entry> entries_;                   // empty, or a power of two of them
    std::vector<std::string_view> texts_;          // by number
    std::vector<std::unique_ptr<char[]>> copies_;  // blocks of short texts' copies
    std::size_t copyBlock_ = 0;                    // the last block's size
    std::size_t copyRoom_ = 0;                     // bytes left in the last block
    std::size_t initialEntries_ = 64;
};

}  // namespace kelvor

#include "text/TextIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace kelvor {

namespace {
// Short texts' copies go in blocks that never move, the first small and each next one
// twice as large up to the last size.
constexpr std::size_t kFirstCopyBlock = 1024;
constexpr std::size_t kLastCopyBlock = 64 * 1024;
}  // namespace

TextIndex::TextIndex(std::size_t texts)
    : initialEntries_(
          std::max<std::size_t>(64, std::bit_ceil(std::max<std::size_t>(texts, 1) * 2))) {
    texts_.reserve(std::min(texts, kMaxTexts));
}

std::uint64_t TextIndex::hashOf(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

std::size_t TextIndex::entryOf(std::string_view text, std::uint64_t hash) const {
    const std::size_t mask = entries_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
        const Entry e = entries_[at];
        if (e.numberPlusOne == 0 || (e.tag == tag && texts_[e.numberPlusOne - 1] == text))
            return at;
    }
}

std::string_view TextIndex::keep(std::string_view text) {
    if (text.empty() || text.size() > kCopiedText) return text;
    if (copyRoom_ < text.size()) {
        copyBlock_ = copies_.empty() ? kFirstCopyBlock : std::min(2 * copyBlock_, kLastCopyBlock);
        copies_.emplace_back(new char[copyBlock_]);  // left uninitialised: written before read
        copyRoom_ = copyBlock_;
    }
    char* const to = copies_.back().get() + (copyBlock_ - copyRoom_);
    std::memcpy(to, text.data(), text.size());
    copyRoom_ -= text.size();
    return {to, text.size()};
}

std::uint32_t TextIndex::insertAt(std::size_t at, std::string_view text, std::uint64_t hash) {
    if (texts_.size() >= kMaxTexts) throw std::length_error("more than 2^32 - 1 distinct texts");
    texts_.push_back(keep(text));
    const auto number = static_cast<std::uint32_t>(texts_.size() - 1);
    entries_[at] = {tagOf(hash), number + 1};
    if (2 * texts_.size() > entries_.size()) grow();
    return number;
}

void TextIndex::grow() {
    std::vector<Entry> old(entries_.empty() ? initialEntries_ : entries_.size() * 2);
    old.swap(entries_);
    const std::size_t mask = entries_.size() - 1;
    // Each entry goes where its text's hash leads in the larger table.
    for (const Entry& e : old) {
        if (e.numberPlusOne == 0) continue;
        std::size_t at = static_cast<std::size_t>(hashOf(texts_[e.numberPlusOne - 1])) & mask;
        while (entries_[at].numberPlusOne != 0) at = (at + 1) & mask;
        entries_[at] = e;
    }
}

TextIndex::Added TextIndex::add(std::string_view text) {
    if (entries_.empty()) grow();
    const std::uint64_t hash = hashOf(text);
    const std::size_t at = entryOf(text, hash);
    if (entries_[at].numberPlusOne != 0) return {entries_[at].numberPlusOne - 1, false};
    return {insertAt(at, text, hash), true};
}

std::int64_t TextIndex::find(std::string_view text) const {
    if (entries_.empty()) return -1;
    const Entry e = entries_[entryOf(text, hashOf(text))];
    return static_cast<std::int64_t>(e.numberPlusOne) - 1;
}

void TextIndex::addAll(std::span<const std::string_view> texts,
                       std::vector<std::uint32_t>& numbers) {
    const std::size_t n = texts.size();
    numbers.resize(n);
    if (n == 0) return;
    if (entries_.empty()) grow();
    // A text's entry is asked for kAhead texts before it is probed, its bytes (which
    // the hash reads) kAhead texts before that: the texts of a reordered table lie all
    // over memory, and waiting for each in turn costs more than the rest of the work.
    constexpr std::size_t kAhead = 8;
    std::array<std::uint64_t, kAhead> hashes{};  // of texts i .. i + kAhead - 1, by i % kAhead
    const auto prepare = [&](std::size_t i) {
        if (i + kAhead < n) __builtin_prefetch(texts[i + kAhead].data());
        const std::uint64_t hash = hashOf(texts[i]);
        hashes[i % kAhead] = hash;
        __builtin_prefetch(&entries_[static_cast<std::size_t>(hash) & (entries_.size() - 1)]);
    };
    for (std::size_t i = 0; i < std::min(n, kAhead); ++i) __builtin_prefetch(texts[i].data());
    for (std::size_t i = 0; i < std::min(n, kAhead); ++i) prepare(i);
    std::uint64_t previousHash = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t hash = hashes[i % kAhead];
        const std::string_view text = texts[i];
        if (i + kAhead < n) prepare(i + kAhead);
        // Texts come in runs (a category's rows as a build appends them).
        const bool sameAsLast = i > 0 && hash == previousHash && text == texts[i - 1];
        previousHash = hash;
        if (sameAsLast) {
            numbers[i] = numbers[i - 1];
            continue;
        }
        const std::size_t at = entryOf(text, hash);
        numbers[i] = entries_[at].numberPlusOne != 0 ? entries_[at].numberPlusOne - 1
                                                     : insertAt(at, text, hash);
    }
}

void TextIndex::findAll(std::span<const std::string_view> texts,
                        std::vector<std::int64_t>& numbers) const {
    numbers.assign(texts.size(), -1);
    if (entries_.empty()) return;
    constexpr std::size_t kBlock = 16;
    const std::size_t mask = entries_.size() - 1;
    std::array<std::uint64_t, kBlock> hashes{};
    for (std::size_t first = 0; first < texts.size(); first += kBlock) {
        const std::size_t count = std::min(kBlock, texts.size() - first);
        for (std::size_t i = 0; i < count; ++i) {
            hashes[i] = hashOf(texts[first + i]);
            __builtin_prefetch(&entries_[hashes[i] & mask]);
        }
        // The entry gives the number, the number the text's view, the view its bytes.
        for (std::size_t i = 0; i < count; ++i) {
            const Entry e = entries_[hashes[i] & mask];
            if (e.numberPlusOne != 0) __builtin_prefetch(&texts_[e.numberPlusOne - 1]);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Entry e = entries_[hashes[i] & mask];
            if (e.numberPlusOne != 0) __builtin_prefetch(texts_[e.numberPlusOne - 1].data());
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Entry e = entries_[entryOf(texts[first + i], hashes[i])];
            numbers[first + i] = static_cast<std::int64_t>(e.numberPlusOne) - 1;
        }
    }
}

void TextIndex::clear() {
    entries_.clear();
    texts_.clear();
    copies_.clear();
    copyRoom_ = 0;
}

}  // namespace kelvor

#pragma once

// The playlist the benchmarks of the table and of the grid work on, the sizes they run
// at, and prompts that answer Yes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Prompts.h"
#include "platform/RandomSource.h"
#include "playlist/Numbering.h"
#include "playlist/Playlist.h"

// The playlist sizes every table and grid benchmark runs at: 1,024 to 262,144 rows by
// fours, and 200,000.
#define KELVOR_PLAYLIST_SIZES(b)        \
    BENCHMARK(b)                        \
        ->RangeMultiplier(4)            \
        ->Range(1 << 10, 1 << 18)       \
        ->Arg(200000)                   \
        ->Unit(benchmark::kMillisecond) \
        ->Complexity()

namespace kelvor::bench {

inline SlotNames categoryNames() {
    SlotNames s;
    for (std::size_t k = 0; k < s.size(); ++k) s[k] = "Category " + std::to_string(k + 1);
    return s;
}

// Rows as generation makes them: twenty categories, 5,000 artists, titles of tag length,
// a full path, renumbered, with the change log taken. Each row's category is drawn on
// its own, or, with `artistsKeepToACategory`, each artist has all its rows in one
// category (as in a library sorted into category folders).
inline Playlist makePlaylist(std::int64_t rows, bool artistsKeepToACategory = false) {
    const SlotNames names = categoryNames();
    MersenneRandom random(42);
    Playlist p;
    p.table.reserve(rows);
    for (std::int64_t i = 0; i < rows; ++i) {
        const auto a = static_cast<int>(random.next() * 5000);
        const auto t = static_cast<int>(random.next() * 1000000);
        const std::size_t drawn = static_cast<std::size_t>(random.next() * 20);
        const std::string& category =
            names[artistsKeepToACategory ? static_cast<std::size_t>(a) % 20 : drawn];
        p.table.appendRow({category, "Artist Name " + std::to_string(a),
                           "A Song Title Of Some Length " + std::to_string(t),
                           "/home/user/Music/" + category + "/Artist Name " + std::to_string(a) +
                               "/A Song Title " + std::to_string(t) + ".mp3",
                           ""});
    }
    RENUM(p, names);
    p.table.takeChanges();
    return p;
}

// Yes to every question, Cancel to every dialog.
class YesPrompts final : public Prompts {
  public:
    bool askYesNo(const std::string&, const std::string&) override { return true; }
    void showMessage(const std::string&, const std::string&) override {}
    std::string inputBox(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::optional<std::string> openFile(const std::string&, const std::string&,
                                        const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFile(const std::string&, const std::string&,
                                        const std::string&) override {
        return std::nullopt;
    }
};

}  // namespace kelvor::bench

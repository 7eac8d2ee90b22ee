#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/RandomSource.h"
#include "playlist/Generation.h"
#include "playlist/SlotNames.h"
#include "playlistfile/PlaylistFiles.h"
#include "support/Mp3Builder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/TestDoubles.h"
#include "tags/ByteSource.h"
#include "tags/IDTAG.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

// What a song of a random library has become by the time it is read.
enum class Fate {
    Kept,        // the file as it was listed
    Gone,        // removed after the listing
    Replaced,    // rewritten with other tags and another length
    Folder,      // a folder now stands at its path
    Unreadable,  // the reader's seam: every read of its bytes fails
    Throwing,    // the reader's seam: the read throws
};

Bytes songBytes(const std::string& artist, const std::string& title, int frames) {
    Bytes header = cbr128Header();
    header.resize(417, 0);
    Mp3Builder builder;
    builder.add(id3v2Tag({textFrame("TPE1", artist), textFrame("TIT2", title)}));
    for (int f = 0; f < frames; ++f) builder.add(header);
    return builder.bytes();
}

// A library of a few categories on disk, each song given a fate at random, and a
// reader with the seams that the fates ask for. Everything is made before the
// commands run, so the sequential path and the pool see the same files.
class RandomLibrary {
  public:
    explicit RandomLibrary(unsigned seed) : random_(seed) {
        const int categories = pick(1, 4);
        for (int c = 0; c < categories; ++c) {
            const std::string name = "Cat" + std::to_string(c);
            const std::string folder = dir_.folder("music/" + name) + "/";
            CategorySlot& slot = library.slot[static_cast<std::size_t>(c)];
            slot.name = name;
            slot.hasFolderValue = true;
            const int songs = pick(1, 25);
            for (int k = 0; k < songs; ++k) {
                const std::string file = "s" + std::to_string(k) + ".mp3";
                const std::string path = folder + file;
                writeFile(path, songBytes("A" + std::to_string(pick(0, 6)), file, pick(1, 3)));
                slot.list.append(file, folder);
                paths.push_back(path);
                becomes(path, static_cast<Fate>(pick(0, 5)));
            }
            slot.countText = std::to_string(songs);
        }
    }

    int pick(int least, int most) { return std::uniform_int_distribution(least, most)(random_); }

    TrackReader reader() const {
        return [this](const std::string& path, OpenedEntry* entry) {
            if (throwing_.contains(path)) throw std::runtime_error("unreadable");
            if (!unreadable_.contains(path))
                return readTrackFromFile(path, entry, ReaderKind::Full);
            FailingByteSource refused(entry != nullptr ? entry->entry.size : 0);
            return readTrackInfo(ReaderKind::Full, refused);
        };
    }

    std::string file(const std::string& name) const { return dir_.file(name); }

    Library library;
    std::vector<std::string> paths;  // every song listed, in the library's order

  private:
    void becomes(const std::string& path, Fate fate) {
        switch (fate) {
            case Fate::Kept:
                break;
            case Fate::Gone:
                fs::remove(path);
                break;
            case Fate::Replaced:
                writeFile(path, songBytes("Other", "Replaced", 5));
                break;
            case Fate::Folder:
                fs::remove(path);
                fs::create_directory(path);
                break;
            case Fate::Unreadable:
                unreadable_.insert(path);
                break;
            case Fate::Throwing:
                throwing_.insert(path);
                break;
        }
    }

    TempDir dir_;
    std::mt19937 random_;
    std::set<std::string> unreadable_;
    std::set<std::string> throwing_;
};

// Everything a user sees of a command: the rows with their times, and every prompt
// in its order.
struct Seen {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> asked;
    std::vector<std::int64_t> marked;  // per slot, after a build
    std::optional<std::string> caption;

    bool operator==(const Seen&) const = default;
};

void seeTable(const PlaylistTable& table, const ScriptedPrompts& prompts, Seen& seen) {
    for (std::int64_t r = 0; r < table.rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < kColumnCount; ++c) row.emplace_back(table.cell(r, c));
        row.push_back(std::to_string(table.seconds(r)));
        seen.rows.push_back(std::move(row));
    }
    for (const ScriptedPrompts::Asked& a : prompts.asked)
        seen.asked.push_back(a.kind + "|" + a.title + "|" + a.text);
}

constexpr unsigned kLibraries = 24;

// The songs of a build read one after the other and read by the pool give the same
// rows, messages (each where it falls among the rows) and marks, from the same draws.
TEST(SongReads, TheBuildSeesTheSameWithAndWithoutThePool) {
    std::size_t messages = 0;
    for (unsigned seed = 1; seed <= kLibraries; ++seed) {
        RandomLibrary made(seed);
        std::array<std::int64_t, kSlotCount> quotas{};
        for (std::size_t i = 0; i < 4; ++i) quotas[i] = made.pick(0, 40);
        const TwinsBy twins = made.pick(0, 1) ? TwinsBy::Artist : TwinsBy::FilePath;
        const bool newRounds = made.pick(0, 1) == 1;
        const auto build = [&](unsigned readers) {
            Library library = made.library;
            Playlist playlist;
            ScriptedPrompts prompts;
            MersenneRandom random(seed);
            NullBusyPointer busy;
            int used = 0;
            cmdMAKEPL_Click(playlist, library,
                            {quotas, prompts, random, busy, twins, made.reader(), newRounds, false,
                             readers, [&used] { ++used; }});
            Seen seen;
            seeTable(playlist.table, prompts, seen);
            for (const CategorySlot& slot : library.slot)
                seen.marked.push_back(slot.list.markedCount());
            seen.asked.push_back("reads used: " + std::to_string(used));
            return seen;
        };
        const Seen alone = build(0);
        messages += alone.asked.size() - 1;
        EXPECT_EQ(build(kSongReaders), alone) << "library " << seed;
        EXPECT_EQ(build(1), alone) << "library " << seed;
    }
    EXPECT_GT(messages, 0u) << "the libraries gave no song whose read fails";
}

// The load's lines read in order, their songs looked for and read by the pool, give
// the same rows and messages as the load that does each in turn, the conversions'
// (every song kept, a kept line without a separator ending the load) too.
TEST(SongReads, TheLoadSeesTheSameWithAndWithoutThePool) {
    int stopped = 0;
    for (unsigned seed = 1; seed <= kLibraries; ++seed) {
        RandomLibrary made(seed);
        const bool m3u = made.pick(0, 1) == 1;
        std::string lines = m3u ? "#EXTM3U\n" : "";
        for (int k = 0; k < made.pick(1, 120); ++k) {
            switch (made.pick(0, 9)) {
                case 0:
                    lines += m3u ? "#EXTINF:1,x\n" : "\n";
                    break;
                case 1:
                    lines += made.file("music/Nowhere/n" + std::to_string(k) + ".mp3") + "\n";
                    break;
                case 2:
                    // A missing file without a separator: with every song kept, a stop.
                    if (made.pick(0, 3) == 0) lines += "bare" + std::to_string(k) + ".mp3\n";
                    break;
                default:
                    lines += made.paths[static_cast<std::size_t>(
                                 made.pick(0, static_cast<int>(made.paths.size()) - 1))] +
                             "\n";
            }
        }
        const std::string list = made.file(m3u ? "list.m3u" : "list.kvl");
        writeFile(list, bytesOf(lines));
        const bool keepEverySong = made.pick(0, 1) == 1;
        // A throwing read is not caught by the load: its seam stands for a failing read.
        const TrackReader seam = made.reader();
        const TrackReader reader = [&seam](const std::string& path, OpenedEntry* entry) {
            try {
                return seam(path, entry);
            } catch (const std::runtime_error&) {
                return TrackInfo{};
            }
        };
        const auto load = [&](unsigned readers) {
            SlotNames names;
            names[0] = "Cat0";
            Playlist playlist;
            ScriptedPrompts prompts;
            PlaylistFileState state;
            PlaylistFileContext context{prompts, names};
            context.readTrack = reader;
            context.songReaders = readers;
            context.keepEverySong = keepEverySong;
            int used = 0;
            context.songRead = [&used] { ++used; };
            Seen seen;
            seen.caption = loadPlaylistFile(playlist, state, context, list).caption;
            seeTable(playlist.table, prompts, seen);
            seen.asked.push_back("reads used: " + std::to_string(used));
            return seen;
        };
        const Seen alone = load(0);
        if (!alone.caption) ++stopped;
        EXPECT_EQ(load(kSongReaders), alone) << "library " << seed << "\n" << lines;
        EXPECT_EQ(load(1), alone) << "library " << seed;
    }
    EXPECT_GT(stopped, 0) << "no load stopped on a message";
    EXPECT_LT(stopped, static_cast<int>(kLibraries)) << "every load stopped";
}

}  // namespace
}  // namespace kelvor::test

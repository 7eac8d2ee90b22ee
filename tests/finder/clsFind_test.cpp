/*
 * Drives clsFind through its public interface: a folder, a wildcard pattern and the subfolder
 * switch are set, Search walks the tree, and the found list is read back by index. The finder
 * takes an event pump and a directory lister by pointer. In-memory doubles for them fix the
 * listing order and count opens and pump calls, while temporary trees on disk bring in links,
 * FIFOs, sockets and paths near the system's length limit. A finder holds the result of its latest
 * Search only, so a test that compares two searches copies the first result out before it starts
 * the second.
 */
#include "finder/clsFind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/DeepTree.h"
#include "support/TempDir.h"
#include "support/TestDoubles.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

// The found list counts from 1, and index 0 gives empty text, so the loop runs from 1 up to and
// including NumFiles().
std::vector<std::string> titles(const clsFind& f) {
    std::vector<std::string> out;
    for (std::int32_t k = 1; k <= f.NumFiles(); ++k) out.push_back(f.GetFileTitle(k));
    return out;
}

// Keeps the order of the found list, so a comparison with it is exact only where the listing order
// is known, as in the fake tree.
std::vector<std::string> files(const clsFind& f) {
    std::vector<std::string> out;
    for (std::int32_t k = 1; k <= f.NumFiles(); ++k) out.push_back(f.GetFile(k));
    return out;
}

// For trees on disk, where the system chooses the listing order. A multiset rather than a set, so
// that an entry found twice still fails the comparison.
std::multiset<std::string> fileSet(const clsFind& f) {
    // Held in a named variable because both iterators below must come from the same vector; two
    // calls to files() would give two.
    const auto all = files(f);
    return {all.begin(), all.end()};
}

// An in-memory tree whose listing order is given, so the order of the found lists can
// be checked exactly. Folders are keyed by their path ending with "/".
class FakeLister final : public DirectoryLister {
  public:
    // Whether an entry is a folder is told by the flag alone, so a folder may have a name like a
    // song's, as "Live.mp3" has.
    struct Entry {
        std::string name;
        bool folder;
    };

    // Adding a folder a second time replaces its entries. Fill the tree before searching: an open
    // listing refers to the stored vector, and a new key can shift the identities that open()
    // derives.
    void add(const std::string& folder, std::vector<Entry> entries) {
        folders_[folder] = std::move(entries);
    }

    // Looks the folder up by its exact text, so "/m" without the final separator is not found. A
    // null result stands for a folder that cannot be listed.
    std::unique_ptr<DirectoryListing> open(const std::string& folder) override {
        // Noted before the lookup, so an attempt on an unknown folder shows up in the record too.
        opened.push_back(folder);
        const auto it = folders_.find(folder);
        if (it == folders_.end()) return nullptr;
        // The identity is the folder's position in the sorted map: "/m/" is 0, "/m/.dots/" 1,
        // "/m/Live.mp3/" 2. It has to differ between folders, since a search reads a real folder
        // once and would take two with the same identity for one.
        const auto id = static_cast<std::uint64_t>(std::distance(folders_.begin(), it));
        return std::make_unique<Listing>(it->second, FolderId{1, id});
    }

    // Grows over all searches made with this lister; nothing here empties it between them.
    std::vector<std::string> opened;

  private:
    class Listing final : public DirectoryListing {
      public:
        // Keeps a reference to the entries, not a copy, so the lister must outlive its listings.
        Listing(const std::vector<Entry>& entries, FolderId id) : entries_(entries), id_(id) {}
        FolderId identity() const override { return id_; }
        // The first call wraps the position from the largest size_t to 0, which unsigned
        // arithmetic defines. With no entries, 0 < 0 is false at once. name() and isFolder() may
        // be called only after a call that returned true.
        bool next() override { return ++pos_ < entries_.size(); }
        std::string_view name() const override { return entries_[pos_].name; }
        bool isFolder() override { return entries_[pos_].folder; }

      private:
        const std::vector<Entry>& entries_;
        FolderId id_;
        // One before the first entry, so that next() has to be called before anything is read.
        std::size_t pos_ = static_cast<std::size_t>(-1);
    };

    std::map<std::string, std::vector<Entry>> folders_;
};

// The POSIX listing, except that chosen folders cannot be listed; counts the opens.
class FailingLister final : public DirectoryLister {
  public:
    // The count goes up before the refusal, so a folder that cannot be listed is counted as well.
    std::unique_ptr<DirectoryListing> open(const std::string& folder) override {
        ++opens[folder];
        if (failing.count(folder) != 0) return nullptr;
        return PosixDirectoryLister::instance().open(folder);
    }

    // Paths must be written as the search hands them to open(), with the final "/"; without it the
    // folder is listed normally.
    std::set<std::string> failing;
    std::map<std::string, int> opens;
};

// root: b.mp3, Sub/, a.mp3, Live.mp3/, .hidden.mp3, .dots/, c.txt  (this listing order)
void buildFakeTree(FakeLister& lister) {
    // "Live.mp3" is a folder whose name fits "*.mp*", so it is both an entry to find and a folder
    // to search. The two dot names check that hidden entries are left out, one as a file and one
    // as a folder.
    lister.add("/m/", {{"b.mp3", false},
                       {"Sub", true},
                       {"a.mp3", false},
                       {"Live.mp3", true},
                       {".hidden.mp3", false},
                       {".dots", true},
                       {"c.txt", false}});
    lister.add("/m/Sub/", {{"Deep", true}, {"z.MP3", false}});
    lister.add("/m/Sub/Deep/", {{"d.mpeg", false}});
    lister.add("/m/Live.mp3/", {{"l.mp3", false}});
    lister.add("/m/.dots/", {{"h.mp3", false}});
}

// A finder over the fake tree, asked for "*.mp*" from "/m", with a pump that says input
// is waiting.
class FakeTreeSearch : public ::testing::Test {
  protected:
    // The path is given without its final separator, while the tree is keyed with one, so these
    // tests also depend on the finder adding it.
    FakeTreeSearch() {
        buildFakeTree(lister);
        f.Path("/m");
        f.FileType("*.mp*");
    }

    FakeLister lister;
    ScriptedPump pump;
    // Declared last because it holds pointers to the pump and the lister: it is built after them
    // and destroyed before them.
    clsFind f{&pump, &lister};
};

TEST(clsFind, StartsWithTheDefaults) {
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    const clsFind f;
    EXPECT_EQ(f.Path(), cwd);
    EXPECT_EQ(f.FileType(), "*.*");
    EXPECT_TRUE(f.WithSubFolder());
    EXPECT_EQ(f.NumFiles(), 0);
}

// Sub lists Deep before z.MP3, yet z.MP3 comes first in the result: a folder's own matches are
// gathered before any of its subfolders is entered.
TEST_F(FakeTreeSearch, FindsOwnMatchesFirstThenSubfoldersDepthFirstInListingOrder) {
    f.Search();
    EXPECT_EQ(files(f),
              (std::vector<std::string>{"/m/b.mp3", "/m/a.mp3", "/m/Live.mp3", "/m/Sub/z.MP3",
                                        "/m/Sub/Deep/d.mpeg", "/m/Live.mp3/l.mp3"}));
    EXPECT_EQ(f.GetFileTitle(3), "Live.mp3");
    EXPECT_EQ(f.getfilepath(3), "/m/");
    EXPECT_EQ(f.getfilepath(5), "/m/Sub/Deep/");
    EXPECT_EQ(f.folderView(6), "/m/Live.mp3/");
    EXPECT_EQ(f.fileTitleView(4), "z.MP3");
    // Every folder is read once; the dot folder never.
    EXPECT_EQ(lister.opened,
              (std::vector<std::string>{"/m/", "/m/Sub/", "/m/Sub/Deep/", "/m/Live.mp3/"}));
}

TEST_F(FakeTreeSearch, WithoutSubfoldersSearchesOnlyThePath) {
    // The final separator is already there, and the single open of "/m/" shows that no second one
    // is added.
    f.Path("/m/");
    f.WithSubFolder(false);
    f.Search();
    // The folder Live.mp3 is still found by its name; only its content is left out.
    EXPECT_EQ(titles(f), (std::vector<std::string>{"b.mp3", "a.mp3", "Live.mp3"}));
    EXPECT_EQ(lister.opened, std::vector<std::string>{"/m/"});
}

TEST_F(FakeTreeSearch, ASecondSearchGivesOnlyItsOwnEntriesFromOne) {
    f.Search();
    ASSERT_EQ(f.NumFiles(), 6);
    f.Path("/m/Sub");
    f.Search();
    // The two entries stand at 1 and 2, with nothing left of the six from before.
    EXPECT_EQ(files(f), (std::vector<std::string>{"/m/Sub/z.MP3", "/m/Sub/Deep/d.mpeg"}));
    f.ClearList();
    EXPECT_EQ(f.NumFiles(), 0);
    EXPECT_EQ(f.GetFile(1), "");
}

TEST_F(FakeTreeSearch, IndexesOutsideTheListGiveEmptyText) {
    for (const std::int32_t k : {0, 1, -1}) {
        EXPECT_EQ(f.GetFileTitle(k), "") << k;  // nothing found yet
    }
    f.Search();
    ASSERT_EQ(f.NumFiles(), 6);
    // 7 is one past the end. INT32_MIN is included because subtracting 1 from it, as a step to a
    // zero-based index would, overflows 32 bits.
    for (const std::int32_t k : {0, -1, 7, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(f.GetFileTitle(k), "") << k;
        EXPECT_EQ(f.getfilepath(k), "") << k;
        EXPECT_EQ(f.GetFile(k), "") << k;
        EXPECT_EQ(f.GetExtens(k), "") << k;
        EXPECT_EQ(f.folderView(k), "") << k;
    }
    EXPECT_EQ(f.GetFileTitle(6), "l.mp3");
}

TEST(clsFind, ExtensionIsTheLastThreeCharacters) {
    FakeLister lister;
    // No pattern is set, so the default "*.*" applies, which also takes names without a dot such
    // as "ab".
    lister.add("/x/", {{"Song.mpeg", false}, {"ab", false}, {"Café", false}, {"a.mp3", false}});
    clsFind f(nullptr, &lister);
    f.Path("/x");
    f.Search();
    ASSERT_EQ(f.NumFiles(), 4);
    EXPECT_EQ(f.GetExtens(1), "peg");
    EXPECT_EQ(f.GetExtens(2), "ab");  // shorter than three: the whole name
    // Counted in characters, not bytes: "é" takes two bytes in UTF-8, so the last three bytes
    // would be only "fé".
    EXPECT_EQ(f.GetExtens(3), "afé");
    EXPECT_EQ(f.GetExtens(4), "mp3");
}

TEST(clsFind, BlankSettingsKeepTheOldValue) {
    clsFind f;
    f.FileType("*.mp*");
    f.FileType("   ");
    f.FileType("");
    EXPECT_EQ(f.FileType(), "*.mp*");
    // Only a wholly blank value is ignored; spaces around other text are kept as part of the
    // pattern.
    f.FileType(" *.mp3 ");
    EXPECT_EQ(f.FileType(), " *.mp3 ");  // stored unchanged
    f.Path("/music");
    f.Path("  ");
    f.Path("");
    EXPECT_EQ(f.Path(), "/music");
    f.WithSubFolder(false);
    EXPECT_FALSE(f.WithSubFolder());
}

TEST(clsFind, RealTreeWithAndWithoutTrailingSeparator) {
    test::TempDir t;
    t.write("Rock/a.mp3", "x");
    t.write("Rock/cover.jpg", "x");
    t.write("Rock/Artist/Album/b.MP3", "x");
    t.write("Rock/Artist/c.mpeg", "x");
    t.write("Rock/.trash/d.mp3", "x");
    t.write("Rock/.e.mp3", "x");
    clsFind f;
    f.FileType("*.mp*");
    f.Path(t.file("Rock"));
    f.Search();
    // A copy, needed because the second Search below replaces the list it was made from.
    const auto without = fileSet(f);
    // GetFile is this folder text followed by the title, so the separator must already be at its
    // end.
    for (std::int32_t k = 1; k <= f.NumFiles(); ++k) EXPECT_EQ(f.getfilepath(k).back(), '/');
    f.Path(t.file("Rock/"));
    f.Search();
    EXPECT_EQ(fileSet(f), without);
    EXPECT_EQ(without,
              (std::multiset<std::string>{t.file("Rock/a.mp3"), t.file("Rock/Artist/Album/b.MP3"),
                                          t.file("Rock/Artist/c.mpeg")}));
    // The folder's own entry comes before the subfolder's.
    EXPECT_EQ(f.GetFile(1), t.file("Rock/a.mp3"));
}

TEST(clsFind, EachFolderIsReadOnce) {
    test::TempDir t;
    t.write("C/A/1.mp3", "x");
    t.write("C/A/X/2.mp3", "x");
    t.write("C/B/3.mp3", "x");
    // Nothing is set to fail here; the lister serves only to count the opens on a real tree.
    FailingLister lister;
    clsFind f(nullptr, &lister);
    f.Path(t.file("C"));
    f.FileType("*.mp*");
    f.Search();
    EXPECT_EQ(f.NumFiles(), 3);
    EXPECT_EQ(
        lister.opens,
        (std::map<std::string, int>{
            {t.file("C/"), 1}, {t.file("C/A/"), 1}, {t.file("C/A/X/"), 1}, {t.file("C/B/"), 1}}));
}

TEST(clsFind, PathsThatCannotBeSearchedGiveNothing) {
    test::TempDir t;
    t.write("plain.mp3", "x");
    ASSERT_EQ(::mkfifo(t.file("pipe").c_str(), 0600), 0);
    clsFind f;
    // A folder that does not exist, a regular file and a FIFO give the same result: an empty list
    // and no error.
    for (const std::string& path : {t.file("missing"), t.file("plain.mp3"), t.file("pipe")}) {
        f.Path(path);
        f.Search();  // a FIFO as the folder must not wait for a writer
        EXPECT_EQ(f.NumFiles(), 0) << path;
    }
}

// A chain of folders of 250-byte names, placed so that level 15's path is 4000 bytes:
// its songs of 4095 and 4096 bytes sit on either side of the longest path the system
// opens, and level 40 lies more than twice that deep.
TEST(clsFind, SongsWhosePathsAreTooLongToOpenAreCountedNotFoundAtAnyDepth) {
    test::TempDir t;
    const std::string level(250, 'd');
    // Works back from the 4000 bytes wanted: 15 levels of 250 bytes and a separator make 3765, and
    // the root's own separator 1, which leaves 234 for the root's path.
    const std::size_t rootSize = 4000 - 15 * (level.size() + 1) - 1;
    // Pads the root's name to reach that length exactly. The temporary folder's path must be
    // shorter than 233 bytes, or the unsigned subtraction leaves no usable length.
    const std::string root = t.folder(std::string(rootSize - t.path().size() - 1, 'r'));
    ASSERT_EQ(root.size(), rootSize);
    test::DeepTree tree(root, level, 40);
    ASSERT_EQ(tree.folder(15).size(), 4000u);
    // 91 + 4 bytes after the folder's 4000 make 4095, which with the closing zero byte just fills
    // PATH_MAX of 4096.
    const std::string longest = std::string(91, 'x') + ".mp3";  // a path of 4095 bytes
    const std::string tooLong = std::string(92, 'x') + ".mp3";  // 4096
    tree.put(1, "a.mp3");
    tree.put(15, "a.mp3");
    tree.put(15, longest);
    tree.put(15, tooLong);
    tree.put(16, "a.mp3");
    tree.put(40, "a.mp3");
    // Does not fit the pattern, so it must not be counted among the paths that are too long.
    tree.put(40, "cover.jpg");

    clsFind f;
    f.Path(root);
    f.FileType("*.mp*");
    f.Search();
    EXPECT_EQ(fileSet(f),
              (std::multiset<std::string>{tree.folder(1) + "a.mp3", tree.folder(15) + "a.mp3",
                                          tree.folder(15) + longest}));
    EXPECT_EQ(f.NumTooLong(), 3);  // level 15's longer name, levels 16 and 40
    for (std::int32_t k = 1; k <= f.NumFiles(); ++k) {
        // Being in the list has to mean that the path can be opened as it stands, so each one is
        // tried.
        const int fd = ::open(f.GetFile(k).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0) << f.GetFile(k).size();
        if (fd >= 0) ::close(fd);
    }
    f.Path(tree.folder(30));  // a start beyond the limit is walked the same way
    f.Search();
    EXPECT_EQ(f.NumFiles(), 0);
    // Only level 40's song lies below this start. The count is 1 and not 4, so it begins anew with
    // each search.
    EXPECT_EQ(f.NumTooLong(), 1);
}

TEST(clsFind, AnUnreadableFolderContributesNothingAndTheSearchGoesOn) {
    test::TempDir t;
    t.write("C/1.mp3", "x");
    t.write("C/A/2.mp3", "x");
    t.write("C/A/Inner/3.mp3", "x");
    t.write("C/B/4.mp3", "x");
    FailingLister lister;
    // Inner lies below the refused folder and can be reached only through it, so 3.mp3 is missing
    // along with 2.mp3, while the sibling B is still searched.
    lister.failing = {t.file("C/A/")};
    clsFind f(nullptr, &lister);
    f.Path(t.file("C"));
    f.FileType("*.mp*");
    f.Search();
    EXPECT_EQ(fileSet(f), (std::multiset<std::string>{t.file("C/1.mp3"), t.file("C/B/4.mp3")}));
}

TEST(clsFind, LinksToFoldersAreFollowedAndCyclesEnd) {
    test::TempDir t;
    t.write("Lib/Pop/1.mp3", "x");
    t.write("Elsewhere/Album/2.mp3", "x");
    // "up" and "parent" both lead back to Lib, one by an absolute and one by a relative target.
    // Followed without a check of identity, they would lead round in circles.
    ASSERT_EQ(::symlink(t.file("Lib").c_str(), t.file("Lib/Pop/up").c_str()), 0);
    ASSERT_EQ(::symlink("..", t.file("Lib/Pop/parent").c_str()), 0);
    ASSERT_EQ(::symlink(t.file("Elsewhere/Album").c_str(), t.file("Lib/Album").c_str()), 0);
    // A second way to the same real folder as Lib/Album, so 2.mp3 could be found twice.
    ASSERT_EQ(::symlink(t.file("Elsewhere/Album").c_str(), t.file("Lib/Pop/Again").c_str()), 0);
    ASSERT_EQ(::symlink(t.file("nowhere").c_str(), t.file("Lib/dangling.mp3").c_str()), 0);
    clsFind f;
    f.Path(t.file("Lib"));
    f.FileType("*.mp3");
    f.Search();
    // Each real folder is searched once, under the first path that reached it; the
    // dangling link is found by its name like any entry.
    std::multiset<std::string> titlesFound;
    // Titles and not paths, because the listing order decides whether 2.mp3 is reached through
    // Album or through Again.
    for (const auto& s : titles(f)) titlesFound.insert(s);
    EXPECT_EQ(titlesFound, (std::multiset<std::string>{"1.mp3", "2.mp3", "dangling.mp3"}));
}

TEST(clsFind, FindsFifosSocketsAndOddNamesWithoutOpeningThem) {
    test::TempDir t;
    t.folder("C");
    ASSERT_EQ(::mkfifo(t.file("C/x.mp3").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = t.file("C/y.mp3");
    // Strictly less, so that at least one zero byte of the cleared address remains after the path
    // as its end.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The space is needed in the literal too: "b", "a" and "d" are hex digits and would otherwise
    // be read as part of the \xFE escape.
    t.write("C/\xFF\xFE bad.mp3", "x");
    t.write("C/a*b.mp3", "x");
    t.write("C/*.mp3", "x");
    // The folder's name ends in a lone UTF-8 lead byte; it must be entered and its bytes must come
    // back unchanged in the path.
    t.write("C/Sub \xC3/z?.mp3", "x");
    clsFind f;
    f.Path(t.file("C"));
    f.FileType("*.mp*");
    f.Search();
    ::close(sock);
    std::multiset<std::string> found;
    for (const auto& s : files(f)) found.insert(s);
    EXPECT_EQ(found, (std::multiset<std::string>{t.file("C/x.mp3"), t.file("C/y.mp3"),
                                                 t.file("C/\xFF\xFE bad.mp3"), t.file("C/a*b.mp3"),
                                                 t.file("C/*.mp3"), t.file("C/Sub \xC3/z?.mp3")}));
}

TEST_F(FakeTreeSearch, AsksThePumpBeforeEachEntryAndProcessesOnlyWhenInputWaits) {
    pump.waiting = false;
    f.Search();
    // 7 entries in /m, 2 in Sub, 1 in Deep, 1 in Live.mp3.
    EXPECT_EQ(pump.questions, 11);
    EXPECT_EQ(pump.processed, 0);
    pump.waiting = true;
    f.Search();
    // The first search processed nothing, so these 11 all belong to the second, one for each
    // entry.
    EXPECT_EQ(pump.processed, 11);
    EXPECT_EQ(f.NumFiles(), 6);
}

TEST_F(FakeTreeSearch, CancelFromAHandlerStopsEveryLevelAndKeepsWhatWasFound) {
    // Cancel while the first entry of /m/Sub is handled: that entry is finished, then
    // neither Sub's remaining entries nor Deep nor Live.mp3 are searched.
    pump.handler = [&](int call) {
        // The seven entries of /m take calls 1 to 7, so call 8 is Sub's first entry, the folder
        // Deep. Deep is not opened afterwards, and z.MP3 is not reached.
        if (call == 8) f.Cancel();
    };
    f.Search();
    EXPECT_EQ(titles(f), (std::vector<std::string>{"b.mp3", "a.mp3", "Live.mp3"}));
    EXPECT_EQ(lister.opened, (std::vector<std::string>{"/m/", "/m/Sub/"}));

    // Cancel at the second entry of the folder itself.
    pump.processed = 0;
    pump.handler = [&](int call) {
        // The second entry is the folder Sub, which does not fit the pattern, so b.mp3 stays the
        // only match and no subfolder is opened.
        if (call == 2) f.Cancel();
    };
    f.Search();
    EXPECT_EQ(titles(f), std::vector<std::string>{"b.mp3"});

    // A new search starts with the request cleared.
    pump.handler = nullptr;
    f.Cancel();
    f.Search();
    EXPECT_EQ(f.NumFiles(), 6);
}

TEST_F(FakeTreeSearch, AHandlerCannotStartASecondSearchInsideTheFirst) {
    // Tries a nested search at each entry. If one ran, it would clear or add to the list being
    // filled and open folders again, which the two counts below would show.
    pump.handler = [&](int) { f.Search(); };
    f.Search();
    EXPECT_EQ(f.NumFiles(), 6);
    EXPECT_EQ(lister.opened.size(), 4u);
}

// Says input is waiting at every `every`-th question, as a pump that measures time
// would on a steady walk, and counts both calls; `handler` runs where events would be
// processed, with the number of that call.
class EveryNthPump final : public EventPump {
  public:
    // Must not be 0, since it is the divisor in inputWaiting().
    explicit EveryNthPump(int every) : every_(every) {}
    // Counts before testing, so with 1000 the first yes comes at question 1000 and the next at
    // 2000.
    bool inputWaiting() override { return ++questions % every_ == 0; }
    void processEvents() override {
        // Raised before the handler runs, so the handler's first call has number 1.
        ++processed;
        if (handler) handler(processed);
    }

    long questions = 0;
    long processed = 0;
    std::function<void(long call)> handler;

  private:
    int every_;
};

// 200 folders of 1,000 songs: 200,200 entries, the folders listed first (the root holds
// nothing else), so the count of questions is exact whatever the listing order.
TEST(clsFind, ALongWalkProcessesEventsThroughoutAndACancelFromThePumpStopsIt) {
    constexpr int kFolders = 200;
    constexpr int kSongs = 1000;
    // 200 folder entries and 200 * 1000 songs make 200,200. The long factor keeps the product out
    // of int arithmetic.
    constexpr long kEntries = kFolders + long{kFolders} * kSongs;
    const TempDir t(TempDir::Storage::Memory);
    const std::string root = t.emptyFiles("Lib", kFolders, kSongs);

    EveryNthPump pump(1000);
    clsFind f(&pump);
    f.Path(root);
    f.FileType("*.mp3");
    f.Search();
    EXPECT_EQ(f.NumFiles(), kFolders * kSongs);
    EXPECT_EQ(pump.questions, kEntries);
    // 200,200 / 1000 is 200 in whole numbers; the last 200 questions do not reach another yes.
    EXPECT_EQ(pump.processed, kEntries / 1000);

    // Cancelled while events are processed at question 100,000: the entry in hand is
    // finished, and nothing more is listed at any level.
    EveryNthPump cancelling(1000);
    clsFind g(&cancelling);
    cancelling.handler = [&](long call) {
        // Call 100 comes at question 100 * 1000 = 100,000. A finder and a pump of their own let
        // both counts start from zero.
        if (call == 100) g.Cancel();
    };
    g.Path(root);
    g.FileType("*.mp3");
    g.Search();
    EXPECT_EQ(cancelling.questions, 100'000);
    EXPECT_EQ(cancelling.processed, 100);
    // The first 200 questions went to the folders in the root, which do not fit "*.mp3". The other
    // 99,800 were songs, the one in hand at the cancel included.
    EXPECT_EQ(g.NumFiles(), 100'000 - kFolders);
    std::set<std::string> folders;
    for (std::int32_t k = 1; k <= g.NumFiles(); ++k) folders.insert(g.getfilepath(k));
    // 99,800 songs at 1,000 a folder are 99 whole folders and 800 songs of the hundredth.
    EXPECT_EQ(folders.size(), 100u);  // the last of them searched in part
}

TEST(clsFind, PathHelpers) {
    struct Case {
        // The helpers are static, so a plain function pointer holds them and no finder is needed.
        std::string (*fn)(const std::string&);
        const char* in;
        const char* out;
    };
    // The rows fix the edges: RemoveSlash takes off one separator and not a run of them, GetPath
    // ignores a final separator before it cuts off the last part and gives "/" where there is no
    // folder, and RemoveExtention cuts at the last dot of the whole text, even one in a folder's
    // name.
    const Case cases[] = {
        {clsFind::AddSlash, "", "/"},
        {clsFind::AddSlash, "/A", "/A/"},
        {clsFind::AddSlash, "/A/", "/A/"},
        {clsFind::RemoveSlash, "", ""},
        {clsFind::RemoveSlash, "/A//", "/A/"},
        {clsFind::RemoveSlash, "/A", "/A"},
        {clsFind::GetFileName, "", ""},
        {clsFind::GetFileName, "/A/song.mp3", "song.mp3"},
        {clsFind::GetFileName, "song.mp3", "song.mp3"},
        {clsFind::GetFileName, "/A/", ""},
        {clsFind::GetPath, "", ""},
        {clsFind::GetPath, "/A/B/", "/A/"},
        {clsFind::GetPath, "/A/B", "/A/"},
        {clsFind::GetPath, "/A/song.mp3", "/A/"},
        {clsFind::GetPath, "song.mp3", "/"},
        {clsFind::GetPath, "/", "/"},
        {clsFind::RemoveExtention, "", ""},
        {clsFind::RemoveExtention, "song.mp3", "song"},
        {clsFind::RemoveExtention, "a.b.mp3", "a.b"},
        {clsFind::RemoveExtention, "/A.dir/song", "/A"},
        {clsFind::RemoveExtention, "song", "song"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.fn(c.in), c.out) << "input \"" << c.in << "\"";
}

TEST(clsFind, ExistenceTests) {
    test::TempDir t;
    t.write("song.mp3", "x");
    t.write(".hidden.mp3", "x");
    t.folder("Album.mp3");
    ASSERT_EQ(::mkfifo(t.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(t.file("song.mp3").c_str(), t.file("link.mp3").c_str()), 0);
    ASSERT_EQ(::symlink(t.file("gone").c_str(), t.file("dangling").c_str()), 0);
    // The two answers are kept apart because neither implies the other: a folder has only the
    // first, a hidden file or a FIFO only the second.
    struct Case {
        std::string path;
        bool pathExists;
        bool fileExists;
    };
    // Links are judged by their target, so a dangling one fails both tests. A wildcard in the last
    // part gives the answer of the entry it matches, without regard to case: "SONG.*" finds
    // song.mp3, while "Album*" finds only a folder and so is no file.
    const Case cases[] = {
        {"", false, false},
        {t.file("song.mp3"), true, true},
        {t.file("link.mp3"), true, true},
        {t.file("Album.mp3"), true, false},
        {t.file(".hidden.mp3"), false, true},
        {t.file("pipe"), false, true},
        {t.file("missing"), false, false},
        {t.file("dangling"), false, false},
        {t.file("SONG.*"), true, true},
        {t.file("*.ogg"), false, false},
        {t.file("Album*"), true, false},
        {t.file(".hid*"), false, true},
        {t.file("pip?"), false, true},
        {t.file("nofolder/*.mp3"), false, false},
    };
    const clsFind f;
    for (const Case& c : cases) {
        EXPECT_EQ(f.PathExists(c.path), c.pathExists) << c.path;
        EXPECT_EQ(f.FileExists(c.path), c.fileExists) << c.path;
    }
}

}  // namespace
}  // namespace kelvor::test

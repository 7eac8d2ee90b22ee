#include "platform/PathExists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempDir.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

// The folder memory and the folder listings answer as a look at each path would, asked
// all at once or one path at a time.
TEST(PathExistsByFolder, KnowingAFolderIsGoneOrListingItAnswersAsALookAtEachPath) {
    TempDir dir;
    dir.write("album/a.mp3", "x");
    dir.write("album/disc 2/b.mp3", "x");
    dir.write("single.mp3", "x");
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3", ".hidden.mp3"})
        dir.write(std::string("listed/") + name, "x");
    dir.folder("listed/sub");
    fs::create_symlink(dir.file("listed/1.mp3"), dir.file("listed/link.mp3"));
    fs::create_symlink(dir.file("nothing.mp3"), dir.file("listed/dangling.mp3"));
    const std::string big = dir.emptyFiles("big", 1, 400) + "/F001/";
    const struct {
        std::string path;
        bool there;
    } cases[] = {
        {dir.file("album/a.mp3"), true},
        {dir.file("album/gone.mp3"), false},
        {dir.file("album/disc 2/b.mp3"), true},
        {dir.file("album/disc 3/c.mp3"), false},
        {dir.file("album/disc 3/d.mp3"), false},
        {dir.file("unplugged/Music/e.mp3"), false},
        {dir.file("unplugged/Music/f.mp3"), false},
        {dir.file("unplugged/g.mp3"), false},
        {dir.file("single.mp3/h.mp3"), false},  // under a file, not a folder
        {dir.file("single.mp3"), true},
        {dir.file("album"), true},
        // Many in a row in one folder: listed once.
        {dir.file("listed/1.mp3"), true},
        {dir.file("listed/2.mp3"), true},
        {dir.file("listed/missing.mp3"), false},
        {dir.file("listed/2.mp3"), true},
        {dir.file("listed/.hidden.mp3"), true},
        {dir.file("listed/sub"), true},
        {dir.file("listed/link.mp3"), true},
        {dir.file("listed/dangling.mp3"), false},
        {dir.file("listed/."), true},
        {dir.file("listed/.."), true},
        {dir.file("listed/"), true},
        {dir.file("listed/3.mp3"), true},
        // A file in the place of a folder cannot be listed.
        {dir.file("single.mp3/1.mp3"), false},
        {dir.file("single.mp3/2.mp3"), false},
        {dir.file("single.mp3/3.mp3"), false},
        {dir.file("single.mp3/4.mp3"), false},
        // Many in a row under a folder that is gone, or under a gone folder above it.
        {dir.file("gone/1.mp3"), false},
        {dir.file("gone/2.mp3"), false},
        {dir.file("gone/3.mp3"), false},
        {dir.file("gone/4.mp3"), false},
        {dir.file("deep/gone/x/1.mp3"), false},
        {dir.file("deep/gone/x/2.mp3"), false},
        {dir.file("deep/gone/x/3.mp3"), false},
        {dir.file("deep/gone/x/4.mp3"), false},
        // A folder of many more names than asked about.
        {big + "s00001.mp3", true},
        {big + "s00400.mp3", true},
        {big + "s00401.mp3", false},
        {big + "s00200.mp3", true},
        {"/", true},
    };
    std::vector<std::string_view> asked;
    std::vector<bool> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(pathExists(c.path), c.there) << c.path;
        asked.push_back(c.path);
        expected.push_back(c.there);
    }
    EXPECT_EQ(pathExistsByFolder()(asked), expected);
    const PathsStillThere oneByOne = pathExistsByFolder();
    for (const auto& c : cases) EXPECT_EQ(oneByOne({c.path}), std::vector<bool>{c.there}) << c.path;
}

// Many folders to look at fan out to the checker's workers; the answers are a look's,
// each with its own path.
TEST(PathExistsByFolder, ManyFoldersAnswerAsALookAtEachPath) {
    TempDir dir;
    const std::string many = dir.emptyFiles("many", 100, 5);
    std::vector<std::string> paths;
    char name[64];
    for (int f = 1; f <= 100; ++f) {
        std::snprintf(name, sizeof name, "/F%03d/", f);
        for (int k : {1, 2, 9, 3, 4, 5})
            paths.push_back(many + name + "s0000" + std::to_string(k) + ".mp3");
        if (f % 2 == 0) {
            paths.push_back(many + name + "gone/a.mp3");
            paths.push_back(many + name + "gone/b.mp3");
        }
        if (f % 3 == 0)
            for (int k = 1; k <= 5; ++k)
                paths.push_back(dir.file("unplugged") + name + std::to_string(k));
    }
    std::vector<std::string_view> asked(paths.begin(), paths.end());
    std::vector<bool> expected;
    for (const std::string& p : paths) expected.push_back(pathExists(p));
    ASSERT_EQ(std::count(expected.begin(), expected.end(), true), 500);
    const PathsStillThere stillThere = pathExistsByFolder();
    EXPECT_EQ(stillThere(asked), expected);
    EXPECT_EQ(stillThere(asked), expected);  // the second time from what it knows
}

}  // namespace
}  // namespace kelvor::test

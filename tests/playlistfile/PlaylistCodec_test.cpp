/*
 * Pins down which codec a path gets for reading and for saving, and how folder, category and
 * display text are taken from raw text. Codecs are compared by address, so each accessor must
 * return the same object on each call. The string helpers are called directly on literals; no file
 * is opened.
 */
#include "playlistfile/PlaylistCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "playlistfile/KvlFormat.h"
#include "playlistfile/M3uFormat.h"

namespace kelvor::test {
namespace {

TEST(PlaylistCodec, TheExtensionChoosesTheFormat) {
    struct Case {
        const char* path;
        const PlaylistCodec* read;
        const PlaylistCodec* saved;
    };
    const Case cases[] = {
        {"/a/list.kvl", &kvlCodec(), &kvlCodec()},    {"/a/list.KVL", &kvlCodec(), &kvlCodec()},
        {"/a/list.m3u8", &m3u8Codec(), &m3u8Codec()}, {"/a/List.M3U8", &m3u8Codec(), &m3u8Codec()},
        {"/a/list.m3u", &m3uCodec(), &kvlCodec()},  // the save writes M3U8 for .m3u8 only
        {"/a/list.txt", &kvlCodec(), &kvlCodec()},    {"/a/list", &kvlCodec(), &kvlCodec()},
        {"/a/m3u8", &kvlCodec(), &kvlCodec()},        {"/a.m3u8/list", &kvlCodec(), &kvlCodec()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(&codecForPath(c.path), c.read) << c.path;
        EXPECT_EQ(&codecForSaving(c.path), c.saved) << c.path;
    }
}

TEST(PlaylistCodec, TheFolderOfAPath) {
    EXPECT_EQ(folderOfPath("/a/b/list.m3u"), "/a/b");
    EXPECT_EQ(folderOfPath("/list.m3u"), "/");
    // An empty folder differs from "/": the next two lines show that "a.mp3" read from the root
    // becomes "/a.mp3", while with no folder it stays relative.
    EXPECT_EQ(folderOfPath("list.m3u"), "");
    EXPECT_EQ(m3u8Codec().read("a.mp3", 1, "/").path, "/a.mp3");
    EXPECT_EQ(m3u8Codec().read("a.mp3", 1, "").path, "a.mp3");
}

TEST(PlaylistCodec, ShowsALineAsUtf8) {
    EXPECT_EQ(displayTextOfLine("/m/\u2603.mp3"), "/m/\u2603.mp3");
    // The lone byte E9 is not valid UTF-8, so it is taken as Windows-1252 and shown as U+00E9.
    EXPECT_EQ(displayTextOfLine("/m/Caf\xE9.mp3"), "/m/Caf\u00E9.mp3");
}

TEST(PlaylistCodec, TheCategoryIsTheFolderThatHoldsTheFile) {
    const struct {
        std::string path;
        std::optional<std::string> category;
    } cases[] = {
        {"/music/Rock/a.mp3", "Rock"},
        {"/music/Rock/Live/a.mp3", "Live"},
        {"Rock/a.mp3", "Rock"},
        {"D:/a.mp3", "D:"},
        {"/a.mp3", ""},
        {"/music//a.mp3", ""},
        {"/music/Rock/", "Rock"},
        {"a.mp3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto category = categoryOfPath(c.path);
        // The result is copied into a string optional so that "" (a separator with nothing before
        // it) stays distinct from no category at all.
        EXPECT_EQ(category ? std::optional<std::string>(*category) : std::nullopt, c.category)
            << c.path;
    }
}

}  // namespace
}  // namespace kelvor::test

/*
 * Pins path normalizing to exact strings, creating no files: first on its own, then for paths
 * joined to a base.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvor::test {
namespace {

TEST(Paths, LexicallyNormalDropsDotsEmptyComponentsAndResolvesParents) {
    struct Case {
        std::string path, normal;
    };
    // A ".." above the root vanishes, but a relative one with nothing left to cancel stays:
    // "a/../.." gives "..".
    const Case cases[] = {
        {"/a/./b/../c/", "/a/c"},
        {"/a//b", "/a/b"},
        {"/..", "/"},
        {"/../a/..", "/"},
        {"/", "/"},
        {"a/../..", ".."},
        {"../a/./b", "../a/b"},
        {"", "."},
        {"./", "."},
        {"a/b/../../../c", "../c"},
        {"/a/.../b", "/a/.../b"},
        {"/a/..b/.c", "/a/..b/.c"},
    };
    for (const Case& c : cases) EXPECT_EQ(lexicallyNormal(c.path), c.normal) << c.path;
}

TEST(Paths, AbsoluteNormalTakesARelativePathAgainstItsBase) {
    EXPECT_EQ(absoluteNormal("../music/Rock", "/srv/radio"), "/srv/music/Rock");
    EXPECT_EQ(absoluteNormal("./Rock/", "/srv/radio/"), "/srv/radio/Rock");
    EXPECT_EQ(absoluteNormal("/abs/./x", "/srv"), "/abs/x");
    // Two of the four ".." use up "srv" and "radio"; the other two stop at the root.
    EXPECT_EQ(absoluteNormal("../../../..", "/srv/radio"), "/");
}

}  // namespace
}  // namespace kelvor::test

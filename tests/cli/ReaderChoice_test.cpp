#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ProgramCopy.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// The real program over a library of one category, its autodj.ini beside it.
class ReaderChoice : public ::testing::Test {
  protected:
    ReaderChoice() : program(dir, "prog") {}

    void song(const std::string& name, const Bytes& tag) {
        writeFile(dir.folder("music/Latin") + "/" + name,
                  Mp3Builder().add(tag).add(cbr128Frames(3)).bytes());
    }
    // The settings: the category in slot 1, and `kelvor` lines after it.
    void settings(const std::string& kelvor) {
        dir.write("prog/autodj.ini",
                  "[style]\n1=" + dir.file("music/Latin") + "\n[kelvor]\n" + kelvor);
    }

    TempDir dir;
    ProgramCopy program;
};

// A library tagged in Windows-1252 shows its accents as it always did, whichever reader
// reads it: in the rows that make prints and in the labels of an M3U8 it writes.
TEST_F(ReaderChoice, WindowsLatinTagsShowTheSameCharactersThroughEitherReader) {
    song("cafe.mp3", id3v2Tag({textFrame("TPE1", "Caf\xE9 \xDCrsel"),
                               textFrame("TIT2", "\xC9t\xE9 \x80 \x8C")}));
    for (const char* reader : {"reader=classic\n", "reader=full\n", ""}) {
        SCOPED_TRACE(reader);
        settings(reader);
        const ProgramCopy::Run printed = program.run({"make", "--all", "1"});
        EXPECT_EQ(printed.status, 0) << printed.err;
        EXPECT_EQ(printed.out, "Latin\tCaf\u00E9 \u00DCrsel\t\u00C9t\u00E9 \u20AC \u0152\t" +
                                   dir.file("music/Latin/cafe.mp3") + "\n");

        const std::string list = dir.file("x.m3u8");
        const ProgramCopy::Run written = program.run({"make", "--all", "1", "-o", list});
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_NE(contentOf(list).find(",Caf\u00E9 \u00DCrsel - \u00C9t\u00E9 \u20AC \u0152\n"),
                  std::string::npos)
            << contentOf(list);
    }
}

// kelvor make -o over a v2.4 library: the labels of the M3U8 hold its artists and
// titles, from UTF-8 and UTF-16 frames alike.
TEST_F(ReaderChoice, MakeWritesTheTextsOfAnId3v24LibraryIntoExtinf) {
    song("jp.mp3", id3v2TagOf(4, 0,
                              concat({frame24("TPE1", concat({Bytes{3}, bytesOf("\u65E5\u672C")})),
                                      frame24("TIT2", concat({Bytes{1}, utf16Le(u"\u685C")}))})));
    song("ru.mp3",
         id3v2TagOf(
             4, 0,
             concat({frame24("TPE1", concat({Bytes{1}, utf16Le(u"\u041A\u0438\u043D\u043E")})),
                     frame24("TIT2", concat({Bytes{3}, bytesOf("\u00C9t\u00E9")}))})));
    settings("");
    const std::string list = dir.file("x.m3u8");
    const ProgramCopy::Run run = program.run({"make", "--all", "2", "-o", list});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string written = contentOf(list);
    EXPECT_NE(written.find(",\u65E5\u672C - \u685C\n"), std::string::npos) << written;
    EXPECT_NE(written.find(",\u041A\u0438\u043D\u043E - \u00C9t\u00E9\n"), std::string::npos)
        << written;
}

}  // namespace
}  // namespace kelvor::test

#include "playlist/TrackReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// autodj.ini's [kelvor] reader: "classic", ASCII case aside and blanks around it, is the
// classic reader; anything else, or no key, section or file, the full one.
TEST(ReaderKindSetting, ClassicOnlyWhenTheValueSaysSo) {
    struct Case {
        std::optional<std::string> file;  // nullopt: no autodj.ini at all
        ReaderKind kind;
    };
    const Case cases[] = {
        {"[kelvor]\nreader=classic\n", ReaderKind::Classic},
        {"[kelvor]\nreader=CLASSIC\n", ReaderKind::Classic},
        {"[Kelvor]\r\nReader =  ClAsSiC \t\r\n", ReaderKind::Classic},
        {"[kelvor]\nreader= classic \n", ReaderKind::Classic},
        {"[kelvor]\nreader=full\n", ReaderKind::Full},
        {"[kelvor]\nreader=classical\n", ReaderKind::Full},
        {"[kelvor]\nreader=class ic\n", ReaderKind::Full},
        {"[kelvor]\nreader=\n", ReaderKind::Full},
        {"[kelvor]\nreaders=classic\n", ReaderKind::Full},
        {"[style]\nreader=classic\n", ReaderKind::Full},
        {"[kelvor]\n; reader=classic\n", ReaderKind::Full},
        {std::nullopt, ReaderKind::Full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.value_or("(no file)"));
        TempDir dir;
        if (c.file) dir.write("autodj.ini", *c.file);
        EXPECT_EQ(readerKindSetting(dir.path()), c.kind);
    }
}

// The file is read at every call: an edit shows in the next one.
TEST(ReaderKindSetting, ReadsTheFileAfresh) {
    TempDir dir;
    dir.write("autodj.ini", "[kelvor]\nreader=classic\n");
    EXPECT_EQ(readerKindSetting(dir.path()), ReaderKind::Classic);
    dir.write("autodj.ini", "[kelvor]\nreader=full\n");
    EXPECT_EQ(readerKindSetting(dir.path()), ReaderKind::Full);
}

TEST(SecondsOfDuration, ReadsSecondsMinutesAndHours) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    const Case cases[] = {
        {"00", 0},
        {"05", 5},
        {"04:10", 250},
        {"59:59", 3599},
        {"01:00:05", 3605},
        {"100:00:00", 360000},
        {"", std::nullopt},
        {":10", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"4,10", std::nullopt},
        {"04:", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(secondsOfDuration(c.text), c.seconds) << c.text;
}

}  // namespace
}  // namespace kelvor::test

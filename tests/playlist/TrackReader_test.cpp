#include "playlist/TrackReader.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kelvor::test

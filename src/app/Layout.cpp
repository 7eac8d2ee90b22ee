#include "app/Layout.h"

#include <cmath>

namespace kelvor {

namespace {

using Kind = ControlSpec::Kind;
using Align = ControlSpec::Align;

constexpr int kGrey404040 = 0x404040;
constexpr int kLilac = 0xC0C0FF;
constexpr int kLightGreen = 0x80FF80;
constexpr int kLightGrey = 0xE0E0E0;
constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0x000000;
constexpr int kRed = 0xFF0000;

constexpr double kLarge = 14.25;
constexpr double kNormal = 9.75;
constexpr double kSmall = 8.25;
constexpr double kHuge = 20.25;

std::string indexed(const char* name, int i) {
    return std::string(name) + "_" + std::to_string(i);
}

std::vector<ControlSpec> build() {
    std::vector<ControlSpec> c;
    auto add = [&c](ControlSpec s) { c.push_back(std::move(s)); };

    // Containers.
    add({.name = "FramePLAYLIST",
         .kind = Kind::Frame,
         .container = "Form1",
         .left = 4200,
         .top = 15,
         .width = 2655,
         .height = 11775,
         .background = kLilac});
    add({.name = "Frame_2",
         .kind = Kind::Frame,
         .container = "Form1",
         .left = 6720,
         .top = 15,
         .width = 1335,
         .height = 1080,
         .background = kLilac});
    add({.name = "Frame_1",
         .kind = Kind::Frame,
         .container = "Form1",
         .left = 6840,
         .top = 15,
         .width = 8535,
         .height = 11760,
         .background = kLightGreen});
    add({.name = "Frame_0",
         .kind = Kind::Frame,
         .container = "Form1",
         .left = 16440,
         .top = 3720,
         .width = 9495,
         .height = 6975});

    // The category slots; row i has its top at 480 + 480 i and is 375 high.
    for (int i = 0; i < kSlotCount; ++i) {
        const int top = 480 + 480 * i;
        const std::string number = std::to_string(i + 1);
        add({.name = indexed("lbl", i),
             .kind = Kind::Label,
             .container = "Form1",
             .left = 120,
             .top = top,
             .width = 450,
             .height = 375,
             .foreground = kGrey404040,
             .fontPoints = kLarge,
             .align = Align::Center});
        add({.name = indexed("music", i),
             .kind = Kind::Label,
             .container = "Form1",
             .left = 720,
             .top = top,
             .width = 2250,
             .height = 375,
             .background = kLightGrey,
             .fontPoints = kLarge,
             .align = Align::Center,
             .accessibleName = "Name of category " + number});
        add({.name = indexed("nbMUSIC", i),
             .kind = Kind::Label,
             .container = "Form1",
             .left = 3150,
             .top = top,
             .width = 900,
             .height = 375,
             .background = kWhite,
             .fontPoints = kLarge,
             .align = Align::Center,
             .accessibleName = "Songs in category " + number});
        add({.name = indexed("scrollMUSIC", i),
             .kind = Kind::ScrollBar,
             .container = "FramePLAYLIST",
             .left = 120,
             .top = top,
             .width = 1500,
             .height = 375,
             .enabled = false,
             .accessibleName = "Quota of category " + number});
        add({.name = indexed("PROG", i),
             .kind = Kind::TextBox,
             .container = "FramePLAYLIST",
             .left = 1650,
             .top = top,
             .width = 705,
             .height = 375,
             .caption = "0",
             .background = kLilac,
             .fontPoints = kLarge,
             .align = Align::Right,
             .enabled = false,
             .accessibleName = "Songs to add from category " + number});
    }

    // The other controls.
    add({.name = "lblINFOS_0",
         .kind = Kind::Label,
         .container = "Form1",
         .left = 720,
         .top = 120,
         .width = 1335,
         .height = 270,
         .caption = "Folder name",
         .foreground = kGrey404040,
         .fontPoints = kNormal});
    add({.name = "lblINFOS_1",
         .kind = Kind::Label,
         .container = "Form1",
         .left = 3120,
         .top = 120,
         .width = 975,
         .height = 270,
         .caption = "Song(s) in",
         .foreground = kGrey404040,
         .fontPoints = kNormal});
    add({.name = "lblINFOS_2",
         .kind = Kind::Label,
         .container = "FramePLAYLIST",
         .left = 120,
         .top = 120,
         .width = 2295,
         .height = 270,
         .caption = "Song(s) to add in playlist",
         .foreground = kGrey404040,
         .fontPoints = kNormal,
         .align = Align::Center});
    add({.name = "cmdTXTFILTER",
         .kind = Kind::Button,
         .container = "Form1",
         .left = 120,
         .top = 10080,
         .width = 495,
         .height = 900,
         .caption = "?",
         .fontPoints = kNormal,
         .graphical = true,
         .accessibleName = "Filter the scan"});
    add({.name = "cmdLOAD",
         .kind = Kind::Button,
         .container = "Form1",
         .left = 720,
         .top = 10080,
         .width = 2295,
         .height = 900,
         .caption = "SCAN MY MUSIC LIBRAIRY",
         .fontPoints = kNormal});
    add({.name = "CheckCUE",
         .kind = Kind::CheckBox,
         .container = "Form1",
         .left = 3120,
         .top = 10200,
         .width = 1095,
         .height = 735,
         .caption = "ONLY with cue",
         .background = kWhite,
         .fontPoints = kNormal});
    add({.name = "lblSUM",
         .kind = Kind::Label,
         .container = "Form1",
         .left = 840,
         .top = 12000,
         .width = 1455,
         .height = 495,
         .caption = "0",
         .foreground = kRed,
         .fontPoints = kHuge,
         .align = Align::Right});
    add({.name = "cmdRST",
         .kind = Kind::Button,
         .container = "Frame_2",
         .left = 120,
         .top = 220,
         .width = 1020,
         .height = 660,
         .caption = "RST",
         .fontPoints = kNormal,
         .accessibleName = "Reset the quotas"});
    add({.name = "cmdMAKEPL",
         .kind = Kind::Button,
         .container = "FramePLAYLIST",
         .left = 120,
         .top = 10080,
         .width = 1500,
         .height = 900,
         .caption = "0 song(s) to ADD",
         .fontPoints = kNormal,
         .graphical = true});
    add({.name = "chkDUPES",
         .kind = Kind::CheckBox,
         .container = "FramePLAYLIST",
         .left = 1680,
         .top = 10080,
         .width = 1095,
         .height = 855,
         .caption = "NO Dupes",
         .background = kLilac,
         .fontPoints = kNormal});
    add({.name = "Shape",
         .kind = Kind::Shape,
         .container = "Frame_1",
         .left = 240,
         .top = 1200,
         .width = 8010,
         .height = 615,
         .background = kBlack});
    add({.name = "lblCAT",
         .kind = Kind::Label,
         .container = "Frame_1",
         .left = 360,
         .top = 1400,
         .width = 3015,
         .height = 270,
         .foreground = kWhite,
         .background = kBlack,
         .fontPoints = kNormal,
         .accessibleName = "Category of the selected song"});
    add({.name = "lblGRID",
         .kind = Kind::Label,
         .container = "Frame_1",
         .left = 3180,
         .top = 1305,
         .width = 4935,
         .height = 375,
         .foreground = kWhite,
         .background = kBlack,
         .fontPoints = kLarge,
         .align = Align::Right,
         .accessibleName = "Songs in the playlist"});
    add({.name = "DISCOgrid",
         .kind = Kind::Grid,
         .container = "Frame_1",
         .left = 240,
         .top = 1920,
         .width = 7995,
         .height = 8055,
         .accessibleName = "Playlist"});
    add({.name = "cmdCLEAR",
         .kind = Kind::Button,
         .container = "Frame_1",
         .left = 1440,
         .top = 120,
         .width = 1500,
         .height = 975,
         .caption = "CLEAR",
         .fontPoints = kNormal,
         .graphical = true});
    add({.name = "cmdOPEN",
         .kind = Kind::Button,
         .container = "Frame_1",
         .left = 5220,
         .top = 120,
         .width = 1500,
         .height = 975,
         .caption = "LOAD",
         .fontPoints = kNormal});
    add({.name = "cmdSAVE",
         .kind = Kind::Button,
         .container = "Frame_1",
         .left = 6720,
         .top = 120,
         .width = 1500,
         .height = 975,
         .caption = "SAVE",
         .fontPoints = kNormal});
    struct SortButton {
        int left, top, width;
        const char* caption;
        const char* accessible;
    };
    const SortButton sorts[] = {{240, 10080, 500, "A", "Sort by category, A to Z"},
                                {730, 10080, 500, "Z", "Sort by category, Z to A"},
                                {1670, 10080, 500, "A", "Sort by artist, A to Z"},
                                {2160, 10080, 500, "Z", "Sort by artist, Z to A"},
                                {240, 10530, 2415, "NO ORDER", ""}};
    for (int i = 0; i < 5; ++i) {
        add({.name = indexed("cmdPL", i),
             .kind = Kind::Button,
             .container = "Frame_1",
             .left = sorts[i].left,
             .top = sorts[i].top,
             .width = sorts[i].width,
             .height = 450,
             .caption = sorts[i].caption,
             .fontPoints = kNormal,
             .graphical = true,
             .accessibleName = sorts[i].accessible});
    }
    add({.name = "Label",
         .kind = Kind::Label,
         .container = "Frame_1",
         .left = 3075,
         .top = 10280,
         .width = 3255,
         .height = 255,
         .caption = "with selected song",
         .fontPoints = kSmall,
         .align = Align::Center});
    struct MoveButton {
        int index, left;
        const char* caption;
        const char* toolTip;
        const char* accessible;
    };
    // Left to right: "1", "UP", "DOWN", "CUT".
    const MoveButton moves[] = {{3, 3070, "1", "", "Move the selected song to the top"},
                                {0, 3870, "UP", "move up", ""},
                                {1, 4665, "DOWN", "move down", ""},
                                {2, 5460, "CUT", "", "Cut the selected song"}};
    for (const auto& m : moves) {
        add({.name = indexed("cmdMOVE", m.index),
             .kind = Kind::Button,
             .container = "Frame_1",
             .left = m.left,
             .top = 10530,
             .width = 800,
             .height = 450,
             .caption = m.caption,
             .toolTip = m.toolTip,
             .fontPoints = kNormal,
             .graphical = true,
             .accessibleName = m.accessible});
    }
    add({.name = "cmdSHAKE",
         .kind = Kind::Button,
         .container = "Frame_1",
         .left = 6720,
         .top = 10080,
         .width = 1500,
         .height = 900,
         .caption = "SHAKE",
         .fontPoints = kNormal,
         .graphical = true});
    return c;
}

}  // namespace

int twipsToPixels(int twips) {
    return static_cast<int>(std::lround(twips / double(kTwipsPerPixel)));
}

const std::vector<ControlSpec>& form1Layout() {
    static const std::vector<ControlSpec> layout = build();
    return layout;
}

}  // namespace kelvor

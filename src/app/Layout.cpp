/*
 * Holds the main window's controls as data: three constant tables give each control's place,
 * texts, colours, state and tab position, and form1Layout() hands them out as one list. On its
 * first call the frames are copied in, the five slot rows are repeated for each slot with their
 * names, tops and tab positions shifted, and the single controls follow. The finished list is kept
 * and shared by later callers. Sizes in the tables are in twips, and twipsToPixels() turns one
 * value at a time into whole pixels.
 */
#include "app/Layout.h"

#include <cmath>

#include "library/Quotas.h"

namespace kelvor {

namespace {

using Kind = ControlRow::Kind;
using Align = ControlRow::Align;

// Short names for the kinds, so that a table row stays on one line and reads as columns.
constexpr Kind Frame = Kind::Frame;
constexpr Kind Label = Kind::Label;
constexpr Kind Button = Kind::Button;
constexpr Kind CheckBox = Kind::CheckBox;
constexpr Kind ScrollBar = Kind::ScrollBar;
constexpr Kind TextBox = Kind::TextBox;
constexpr Kind Shape = Kind::Shape;
constexpr Kind Grid = Kind::Grid;

constexpr Align Left = Align::Left;
constexpr Align Center = Align::Center;
constexpr Align Right = Align::Right;

// Negative, so it cannot equal a real colour: those run from 0x000000 to 0xFFFFFF with red in the
// top byte, and 0 is already black.
constexpr int kNoColour = -1;  // the default colour (or transparent)
constexpr int kGrey404040 = 0x404040;
constexpr int kLilac = 0xC0C0FF;
constexpr int kLightGreen = 0x80FF80;
constexpr int kLightGrey = 0xE0E0E0;
constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0x000000;
constexpr int kRed = 0xFF0000;

// Used by the rows that show no caption: the frames, the quota bars, the Shape and the grid.
constexpr double kDefaultFont = 0;
constexpr double kSmall = 8.25;
constexpr double kNormal = 9.75;
constexpr double kLarge = 14.25;
constexpr double kHuge = 20.25;

// Enabled and graphical are neighbouring columns that both take a bool. Two swapped values would
// still compile, so the rows use these four names instead of true and false.
constexpr bool kEnabled = true;
constexpr bool kDisabled = false;
constexpr bool kGraphical = true;
constexpr bool kPlain = false;

// Each row: name, kind, container, left, top, width, height, caption, tool tip,
// text colour, background, font size, alignment, enabled, graphical, accessible name,
// accessible description, tab position.
// clang-format off

const ControlRow kContainers[] = {
    {"FramePLAYLIST", Frame, "Form1", 4200, 15, 2655, 11775, "", "", kNoColour, kLilac, kDefaultFont, Left, kEnabled, kPlain, "Quotas", "How many songs to take from each category", 0},
    {"Frame_2", Frame, "Form1", 6720, 15, 1335, 1080, "", "", kNoColour, kLilac, kDefaultFont, Left, kEnabled, kPlain, "Quota reset", "", 0},
    {"Frame_1", Frame, "Form1", 6840, 15, 8535, 11760, "", "", kNoColour, kLightGreen, kDefaultFont, Left, kEnabled, kPlain, "Playlist and its commands", "", 0},
    {"Frame_0", Frame, "Form1", 16440, 3720, 9495, 6975, "", "", kNoColour, kNoColour, kDefaultFont, Left, kEnabled, kPlain, "Category song lists", "", 0},
};

// The slot arrays at slot 0. Slot i is the row moved down by 480 i, named with "_" i,
// its accessible name or description ends with the slot number i + 1, and Tab reaches
// its quota bar and box after slot i - 1's (two positions a slot, between the scan's
// controls at 1 to 3 and the make button at 100). The category song lists are data of
// the library, not controls.
constexpr int kSlotTopStep = 480;
constexpr int kSlotTabStep = 2;
// The last quota box has the highest slot position, 11 + 2 * (kSlotCount - 1). With 45 slots that
// is 99 and still fits; with 46 it would be 101, past the make button at 100, and the build stops
// here. For more slots, first move the positions from 100 upwards.
static_assert(11 + kSlotTabStep * (kSlotCount - 1) < 100);
// The accessible texts that are filled in end with a space because slotControl() appends the
// number directly. The bar starts at tab position 10 and the box at 11, so with a step of 2 they
// alternate: 10, 11 for slot 0, then 12, 13 for slot 1. Both start disabled;
// Form1::showQuotaControls() sets their state after a scan.
const ControlRow kSlotArrays[] = {
    {"lbl", Label, "Form1", 120, 480, 450, 375, "", "", kGrey404040, kNoColour, kLarge, Center, kEnabled, kPlain, "", "", 0},
    {"music", Label, "Form1", 720, 480, 2250, 375, "", "", kNoColour, kLightGrey, kLarge, Center, kEnabled, kPlain, "", "Name of category ", 0},
    {"nbMUSIC", Label, "Form1", 3150, 480, 900, 375, "", "", kNoColour, kWhite, kLarge, Center, kEnabled, kPlain, "", "Songs in category ", 0},
    {"scrollMUSIC", ScrollBar, "FramePLAYLIST", 120, 480, 1500, 375, "", "", kNoColour, kNoColour, kDefaultFont, Left, kDisabled, kPlain, "Quota of category ", "", 10},
    {"PROG", TextBox, "FramePLAYLIST", 1650, 480, 705, 375, "0", "", kNoColour, kLilac, kLarge, Right, kDisabled, kPlain, "Songs to add from category ", "", 11},
};

// The last column sets the tab order, not the order of the rows: cmdSHAKE stands last but has 111,
// before cmdPL_4 at 112. The number in a cmdMOVE name is not its place on screen either, as
// cmdMOVE_3 is the leftmost of the four. lblCAT and lblGRID lie within the Shape's rectangle, 240
// to 8250 across and 1200 to 1815 down, so the three have to be moved together.
const ControlRow kOtherControls[] = {
    {"lblINFOS_0", Label, "Form1", 720, 120, 1335, 270, "Folder name", "", kGrey404040, kNoColour, kNormal, Left, kEnabled, kPlain, "", "", 0},
    {"lblINFOS_1", Label, "Form1", 3120, 120, 975, 270, "Song(s) in", "", kGrey404040, kNoColour, kNormal, Left, kEnabled, kPlain, "", "", 0},
    {"lblINFOS_2", Label, "FramePLAYLIST", 120, 120, 2295, 270, "Song(s) to add in playlist", "", kGrey404040, kNoColour, kNormal, Center, kEnabled, kPlain, "", "", 0},
    {"cmdTXTFILTER", Button, "Form1", 120, 10080, 495, 900, "?", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "Filter the scan", "", 1},
    {"cmdLOAD", Button, "Form1", 720, 10080, 2295, 900, "SCAN MY MUSIC LIBRAIRY", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kPlain, "", "Scan the category folders named in autodj.ini", 2},
    {"CheckCUE", CheckBox, "Form1", 3120, 10200, 1095, 735, "ONLY with cue", "", kNoColour, kWhite, kNormal, Left, kEnabled, kPlain, "", "Scan only the songs listed in cue.ini", 3},
    {"lblSUM", Label, "Form1", 840, 12000, 1455, 495, "0", "", kRed, kNoColour, kHuge, Right, kEnabled, kPlain, "", "", 0},
    {"cmdRST", Button, "Frame_2", 120, 220, 1020, 660, "RST", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kPlain, "Reset the quotas", "Set every quota to 0 and forget which songs were drawn", 102},
    {"cmdMAKEPL", Button, "FramePLAYLIST", 120, 10080, 1500, 900, makeButtonCaption(0), "", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "", "Draw the quotas' songs at random and add them to the playlist", 100},
    {"chkDUPES", CheckBox, "FramePLAYLIST", 1680, 10080, 1095, 855, "NO Dupes", "", kNoColour, kLilac, kNormal, Left, kEnabled, kPlain, "", "After drawing, remove a song whose artist is in the playlist already", 101},
    {"Shape", Shape, "Frame_1", 240, 1200, 8010, 615, "", "", kNoColour, kBlack, kDefaultFont, Left, kEnabled, kPlain, "", "", 0},
    {"lblCAT", Label, "Frame_1", 360, 1400, 3015, 270, "", "", kWhite, kBlack, kNormal, Left, kEnabled, kPlain, "", "Category of the selected song", 0},
    {"lblGRID", Label, "Frame_1", 3180, 1305, 4935, 375, "", "", kWhite, kBlack, kLarge, Right, kEnabled, kPlain, "", "Songs in the playlist", 0},
    {"DISCOgrid", Grid, "Frame_1", 240, 1920, 7995, 8055, "", "", kNoColour, kNoColour, kDefaultFont, Left, kEnabled, kPlain, "Playlist", "Arrow keys or a click select a song for the row commands", 106},
    {"cmdCLEAR", Button, "Frame_1", 1440, 120, 1500, 975, "CLEAR", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "", "Empty the playlist", 103},
    {"cmdOPEN", Button, "Frame_1", 5220, 120, 1500, 975, "LOAD", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kPlain, "", "Add the songs of a playlist file", 104},
    {"cmdSAVE", Button, "Frame_1", 6720, 120, 1500, 975, "SAVE", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kPlain, "", "Save the playlist to a file", 105},
    {"cmdPL_0", Button, "Frame_1", 240, 10080, 500, 450, "A", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "Sort by category, A to Z", "Sort the playlist by category", 107},
    {"cmdPL_1", Button, "Frame_1", 730, 10080, 500, 450, "Z", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "Sort by category, Z to A", "Sort the playlist by category, in reverse", 108},
    {"cmdPL_2", Button, "Frame_1", 1670, 10080, 500, 450, "A", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "Sort by artist, A to Z", "Sort the playlist by artist", 109},
    {"cmdPL_3", Button, "Frame_1", 2160, 10080, 500, 450, "Z", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "Sort by artist, Z to A", "Sort the playlist by artist, in reverse", 110},
    {"cmdPL_4", Button, "Frame_1", 240, 10530, 2415, 450, "NO ORDER", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "", "Back to the order in which the songs were added", 112},
    {"Label", Label, "Frame_1", 3075, 10280, 3255, 255, "with selected song", "", kNoColour, kNoColour, kSmall, Center, kEnabled, kPlain, "", "", 0},
    // The row buttons, left to right.
    {"cmdMOVE_3", Button, "Frame_1", 3070, 10530, 800, 450, "1", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "Move the selected song to the top", "Move the selected song to the first row", 113},
    {"cmdMOVE_0", Button, "Frame_1", 3870, 10530, 800, 450, "UP", "move up", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "", "Move the selected song up one row", 114},
    {"cmdMOVE_1", Button, "Frame_1", 4665, 10530, 800, 450, "DOWN", "move down", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "", "Move the selected song down one row", 115},
    {"cmdMOVE_2", Button, "Frame_1", 5460, 10530, 800, 450, "CUT", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "Cut the selected song", "Remove the selected song from the playlist", 116},
    {"cmdSHAKE", Button, "Frame_1", 6720, 10080, 1500, 900, "SHAKE", "", kNoColour, kNoColour, kNormal, Left, kEnabled, kGraphical, "", "Shuffle the playlist", 111},
};

// clang-format on

ControlRow slotControl(const ControlRow& array, int slot) {
    // Works on a copy, as the same table row serves every slot. For PROG and slot 2 the result is
    // PROG_2 at top 480 + 960 = 1440, named "Songs to add from category 3", at tab position 11 + 4
    // = 15.
    ControlRow row = array;
    row.name += "_" + std::to_string(slot);
    row.top += kSlotTopStep * slot;
    // An empty text stays empty; otherwise a control without one would be announced as a bare
    // number.
    if (!row.accessibleName.empty()) row.accessibleName += std::to_string(slot + 1);
    if (!row.accessibleDescription.empty()) row.accessibleDescription += std::to_string(slot + 1);
    // Position 0 is shared by the rows outside the numbered order and must stay 0. Shifted like
    // the others, the labels of slot 1 would get 2, which belongs to cmdLOAD.
    if (row.tabPosition != 0) row.tabPosition += kSlotTabStep * slot;
    return row;
}

std::vector<ControlRow> build() {
    // Frames go first, so a reader of the list meets a container before the controls that name it.
    // Form1 itself has no row.
    std::vector<ControlRow> rows(std::begin(kContainers), std::end(kContainers));
    for (int i = 0; i < kSlotCount; ++i) {
        // Goes slot by slot, not array by array: the five controls of slot 0, then the five of
        // slot 1.
        for (const ControlRow& array : kSlotArrays) rows.push_back(slotControl(array, i));
    }
    rows.insert(rows.end(), std::begin(kOtherControls), std::end(kOtherControls));
    return rows;
}

}  // namespace

int twipsToPixels(int twips) {
    // Dividing as double keeps the fraction for lround, which rounds halves away from zero: 18.5
    // gives 19 and -18.5 gives -19. Each value is rounded alone, so a rounded left plus a rounded
    // width can differ by a pixel from the rounded right edge.
    return static_cast<int>(std::lround(twips / double(kTwipsPerPixel)));
}

const std::vector<ControlRow>& form1Layout() {
    // Built once, on the first call, and the reference stays valid until the program's statics are
    // destroyed. The first call must come after this file's tables are initialised, so not from
    // another file's static initialiser: whatever is built then is kept for good.
    static const std::vector<ControlRow> layout = build();
    return layout;
}

}  // namespace kelvor

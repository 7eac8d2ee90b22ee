#pragma once

#include <string>
#include <vector>

#include "library/Library.h"

namespace kelvor {

// One control of the main window, a row of its layout table. Positions and sizes are
// in twips relative to the control's container.
struct ControlRow {
    enum class Kind { Frame, Label, Button, CheckBox, ScrollBar, TextBox, Shape, Grid };
    enum class Align { Left, Center, Right };

    std::string name{};  // object name: the control's name, "_" and its index for arrays
    Kind kind{};
    std::string container{};  // "Form1" or a frame's object name
    int left = 0, top = 0, width = 0, height = 0;
    std::string caption{};
    std::string toolTip{};
    int foreground = -1;    // #RRGGBB, -1 for the default
    int background = -1;    // #RRGGBB, -1 for the default (or transparent)
    double fontPoints = 0;  // 0 for the default
    Align align = Align::Left;
    bool enabled = true;
    bool graphical = false;  // a button whose background colour the program sets
    // What a screen reader says of the control beside its caption: its name where the
    // caption does not say it (empty: the caption, or a label's text, is the name), and
    // what it does or holds (empty: nothing more).
    std::string accessibleName{};
    std::string accessibleDescription{};
    // Where Tab visits the control: the controls with a position in increasing order of
    // it; 0 for one that Tab passes by (or reaches where Qt puts it).
    int tabPosition = 0;
};

inline constexpr int kTwipsPerPixel = 15;

// Pixels for a length in twips, rounded to the nearest pixel (2800 gives 187).
int twipsToPixels(int twips);

// Every control of Form1, in the order in which they are built: the containers, then
// the slot arrays slot by slot (lbl_0, music_0, ... PROG_0, lbl_1, ...), then the other
// controls.
const std::vector<ControlRow>& form1Layout();

// Outer size of the window and the start-up widths of the grid's five columns, in twips.
inline constexpr int kWindowWidthTwips = 15360;
inline constexpr int kWindowHeightTwips = 11520;
inline constexpr int kGridColumnTwips[5] = {1500, 2800, 3500, 0, 0};

}  // namespace kelvor

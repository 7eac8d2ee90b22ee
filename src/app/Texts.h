#pragma once

// Every text that the window itself shows, apart from the controls' captions and tool
// tips, which are in the layout table, and the window caption, which the playlist
// builds.

namespace kelvor {

// The scan filter's input box, and the filter button's description while a filter is
// set (%1 is the filter).
inline constexpr const char* kFilterPrompt = "Please, enter a text";
inline constexpr const char* kFilterTitle = "Apply a filter to the scan ?";
inline constexpr const char* kFilterDescription = "Filter: %1";

// The names of the grid's columns, for a screen reader (the grid shows no headers).
inline constexpr const char* kGridColumnNames[] = {"Category", "Artist", "Title", "File path",
                                                   "Order number"};

}  // namespace kelvor

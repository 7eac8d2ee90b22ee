/*
 * Two fixed lists of object names, a tab sequence and a table of spoken texts, are turned here
 * into settings on widgets that already exist. The sequence is built afresh on request as plain
 * strings, and applyAccessibility walks it first and the table second, looking each name up in the
 * caller's map. A name that the map lacks is passed over, so either list may name a control that
 * the window does not hold.
 */
#include "app/Accessibility.h"

#include <QWidget>

#include "library/Library.h"

namespace kelvor {

namespace {

// A missing text is an empty string and not a null pointer, because applyAccessibility reads the
// first character of both texts without a null test.
struct AccessibleText {
    const char* objectName;
    const char* name;         // empty: the caption (or the table's name) says it
    const char* description;  // what the control does, or what the container holds
};

// The screen reader hears the caption (or the name) first, then this.
constexpr AccessibleText kTexts[] = {
    {"FramePLAYLIST", "Quotas", "How many songs to take from each category"},
    {"Frame_0", "Category song lists", ""},
    {"Frame_1", "Playlist and its commands", ""},
    {"Frame_2", "Quota reset", ""},
    {"cmdLOAD", "", "Scan the category folders named in autodj.ini"},
    {"CheckCUE", "", "Scan only the songs listed in cue.ini"},
    {"cmdMAKEPL", "", "Draw the quotas' songs at random and add them to the playlist"},
    {"chkDUPES", "", "After drawing, remove a song whose artist is in the playlist already"},
    {"cmdRST", "", "Set every quota to 0 and forget which songs were drawn"},
    {"cmdCLEAR", "", "Empty the playlist"},
    {"cmdOPEN", "", "Add the songs of a playlist file"},
    {"cmdSAVE", "", "Save the playlist to a file"},
    {"DISCOgrid", "", "Arrow keys or a click select a song for the row commands"},
    {"cmdPL_0", "", "Sort the playlist by category"},
    {"cmdPL_1", "", "Sort the playlist by category, in reverse"},
    {"cmdPL_2", "", "Sort the playlist by artist"},
    {"cmdPL_3", "", "Sort the playlist by artist, in reverse"},
    {"cmdPL_4", "", "Back to the order in which the songs were added"},
    {"cmdSHAKE", "", "Shuffle the playlist"},
    {"cmdMOVE_3", "", "Move the selected song to the first row"},
    {"cmdMOVE_0", "", "Move the selected song up one row"},
    {"cmdMOVE_1", "", "Move the selected song down one row"},
    {"cmdMOVE_2", "", "Remove the selected song from the playlist"},
};

}  // namespace

QStringList form1TabOrder() {
    QStringList order = {"cmdTXTFILTER", "cmdLOAD", "CheckCUE"};
    // Bar and box alternate slot by slot: scrollMUSIC_0, PROG_0, scrollMUSIC_1, PROG_1 and so on.
    for (int i = 0; i < kSlotCount; ++i) {
        order << QStringLiteral("scrollMUSIC_%1").arg(i) << QStringLiteral("PROG_%1").arg(i);
    }
    // The sequence does not follow the numbers in the names: cmdPL_4 comes after cmdSHAKE, and
    // cmdMOVE_3 before cmdMOVE_0.
    order << "cmdMAKEPL"
          << "chkDUPES"
          << "cmdRST"
          << "cmdCLEAR"
          << "cmdOPEN"
          << "cmdSAVE"
          << "DISCOgrid"
          << "cmdPL_0"
          << "cmdPL_1"
          << "cmdPL_2"
          << "cmdPL_3"
          << "cmdSHAKE"
          << "cmdPL_4"
          << "cmdMOVE_3"
          << "cmdMOVE_0"
          << "cmdMOVE_1"
          << "cmdMOVE_2";
    return order;
}

void applyAccessibility(const QHash<QString, QWidget*>& byName) {
    QWidget* previous = nullptr;
    for (const QString& name : form1TabOrder()) {
        QWidget* w = byName.value(name);
        if (w == nullptr) continue;
        // Each call links one pair, and `previous` moves on only to a widget that was found, so
        // the chain closes over a gap: with A, a missing B and C, the link made is A to C.
        if (previous != nullptr) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    for (const AccessibleText& t : kTexts) {
        QWidget* w = byName.value(QString::fromLatin1(t.objectName));
        if (w == nullptr) continue;
        // createControls may have set a name from the layout table before this runs, and that one
        // wins.
        if (*t.name != '\0' && w->accessibleName().isEmpty()) {
            w->setAccessibleName(QString::fromUtf8(t.name));
        }
        if (*t.description != '\0' && w->accessibleDescription().isEmpty()) {
            w->setAccessibleDescription(QString::fromUtf8(t.description));
        }
    }
}

}  // namespace kelvor

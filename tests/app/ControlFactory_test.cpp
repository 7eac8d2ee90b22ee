/*
 * Builds small forms from hand-written layout rows and checks the focus chain, the parents and the
 * error texts that come out. A helper turns a few arguments into a row; the rows go to
 * createControls, which returns the widgets by name, and controlNamed then looks them up. Faults
 * in a layout or in a lookup are expected as std::logic_error, compared by their whole message.
 */
#include "app/ControlFactory.h"

#include <QAbstractButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kelvor::test {
namespace {

using Kind = ControlRow::Kind;

// A tabPosition left at 0 means the row has no place in the tab order, so real positions start
// above 0. The size is the same for each row because no check here reads it.
ControlRow row(const std::string& name, Kind kind, const std::string& container,
               int tabPosition = 0) {
    ControlRow r;
    r.name = name;
    r.kind = kind;
    r.container = container;
    r.width = 300;
    r.height = 300;
    r.tabPosition = tabPosition;
    return r;
}

// Tab follows the rows' positions, whatever order the rows are built in; a row
// without a position stays out of the chain that the positions make.
TEST(ControlFactory, TabFollowsThePositionsNotTheOrderOfTheRows) {
    QWidget form;
    form.setObjectName("Form1");
    const std::vector<ControlRow> layout = {
        row("Frame", Kind::Frame, "Form1"),         row("third", Kind::Button, "Frame", 30),
        row("first", Kind::Button, "Form1", 10),    row("unplaced", Kind::Button, "Form1"),
        row("second", Kind::CheckBox, "Frame", 20),
    };
    // The rows come as 30, 10, 20 and must chain as 10, 20, 30. The step from first to second also
    // crosses from the form into Frame, so the chain cannot be kept per container.
    const QHash<QString, QWidget*> byName = createControls(&form, layout);
    QWidget* first = controlNamed(byName, "first");
    EXPECT_EQ(first->nextInFocusChain(), controlNamed(byName, "second"));
    EXPECT_EQ(controlNamed(byName, "second")->nextInFocusChain(), controlNamed(byName, "third"));
    EXPECT_EQ(controlNamed(byName, "third")->parentWidget(), controlNamed(byName, "Frame"));
}

// A name that leads nowhere is a fault of the program and says so at once, instead of
// a control built in the wrong place or a null pointer met later.
TEST(ControlFactory, ALayoutThatNamesWhatIsNotThereFailsLoudly) {
    struct Case {
        const char* what;
        std::vector<ControlRow> layout;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown container",
         {row("Frame", Kind::Frame, "Form1"), row("button", Kind::Button, "Frame_9")},
         "the layout puts button in Frame_9, which is not a container built before it"},
        {"a container built after the row",
         {row("button", Kind::Button, "Frame"), row("Frame", Kind::Frame, "Form1")},
         "the layout puts button in Frame, which is not a container built before it"},
        {"a name twice",
         {row("button", Kind::Button, "Form1"), row("button", Kind::CheckBox, "Form1")},
         "the layout names two controls button"},
        {"a tab position twice",
         {row("a", Kind::Button, "Form1", 1), row("b", Kind::Button, "Form1", 1)},
         "the layout gives b the tab position 1 of another control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case, so that nothing a failed call left behind reaches the next
        // one.
        QWidget form;
        form.setObjectName("Form1");
        try {
            createControls(&form, c.layout);
            // Reached only when nothing was thrown; without it a layout wrongly accepted would
            // pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }

    QWidget form;
    form.setObjectName("Form1");
    const QHash<QString, QWidget*> byName =
        createControls(&form, {row("cmdLOAD", Kind::Button, "Form1")});
    EXPECT_NE(qobject_cast<QAbstractButton*>(controlNamed(byName, "cmdLOAD")), nullptr);
    try {
        // Two letters are swapped against the cmdLOAD built above, so only an exact match of names
        // makes this throw.
        controlNamed(byName, "cmdLAOD");
        ADD_FAILURE() << "no failure";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "the window has no control cmdLAOD");
    }
}

}  // namespace
}  // namespace kelvor::test

/*
 * Turns a table of layout rows into live widgets in one pass, then chains their tab order in a
 * second. Each row's container is looked up among the controls already built, so a container's row
 * has to come before the rows inside it. The parent given to each widget also owns it, and the
 * returned hash holds plain pointers that are valid only as long as the form keeps those widgets.
 * In the rows, a negative colour, a font size of zero and an empty text mean that the widget's own
 * default stays.
 */
#include "app/ControlFactory.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <map>
#include <stdexcept>
#include <string>

#include "app/PlaylistView.h"
#include "app/Widgets.h"

namespace kelvor {

// Red is in the high byte: 0xFF8000 gives 255, 128, 0. The masks drop anything above the low 24
// bits.
QColor rgb(int value) {
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Changes one role in a copy of the palette, so the other colours stay. Without the auto fill a
// plain child widget would let its parent's background show through.
void fillBackground(QWidget* w, QPalette::ColorRole role, int colour) {
    QPalette p = w->palette();
    p.setColor(role, rgb(colour));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

namespace {

using Kind = ControlRow::Kind;
using Align = ControlRow::Align;

Qt::Alignment alignment(Align a) {
    switch (a) {
        case Align::Center:
            return Qt::AlignCenter;
        case Align::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case Align::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void setForeground(QWidget* w, QPalette::ColorRole role, int colour) {
    QPalette p = w->palette();
    p.setColor(role, rgb(colour));
    w->setPalette(p);
}

// Builds the bare widget with what is particular to its kind; the name, place, font and texts
// common to every kind are set by createControls afterwards.
QWidget* createControl(const ControlRow& s, QWidget* parent) {
    const QString caption = QString::fromStdString(s.caption);
    switch (s.kind) {
        case Kind::Frame:
        case Kind::Shape: {
            auto* frame = new QFrame(parent);
            frame->setFrameShape(QFrame::NoFrame);
            if (s.background >= 0) fillBackground(frame, QPalette::Window, s.background);
            return frame;
        }
        case Kind::Label: {
            auto* label = new QLabel(caption, parent);
            label->setTextFormat(Qt::PlainText);  // folder and file names are shown, not obeyed
            label->setAlignment(alignment(s.align));
            if (s.foreground >= 0) setForeground(label, QPalette::WindowText, s.foreground);
            if (s.background >= 0) fillBackground(label, QPalette::Window, s.background);
            return label;
        }
        case Kind::Button: {
            WrapButton* button = s.graphical ? new GraphicalButton(caption, parent)
                                             : new WrapButton(caption, parent);
            // The cast gives null for a plain WrapButton, so a background in such a row has no
            // effect.
            auto* graphical = qobject_cast<GraphicalButton*>(button);
            if (graphical && s.background >= 0) graphical->setBackground(rgb(s.background));
            button->setFocusPolicy(Qt::StrongFocus);
            return button;
        }
        case Kind::CheckBox: {
            auto* box = new WrapCheckBox(caption, parent);
            if (s.background >= 0) box->setBackground(rgb(s.background));
            return box;
        }
        case Kind::ScrollBar: {
            auto* bar = new QuotaScrollBar(parent);
            // The bar cannot move until Form1::showQuotaControls raises its maximum to the slot's
            // song count.
            bar->setRange(0, 0);
            bar->setPageStep(5);
            bar->setSingleStep(1);
            // Only finished moves count: arrows, track clicks, the released thumb.
            bar->setTracking(false);
            return bar;
        }
        case Kind::TextBox: {
            auto* edit = new QLineEdit(caption, parent);
            edit->setFrame(false);
            edit->setAlignment(alignment(s.align));
            // A line edit paints its text area with Base, not with the Window role used for frames
            // and labels.
            if (s.background >= 0) fillBackground(edit, QPalette::Base, s.background);
            return edit;
        }
        case Kind::Grid: {
            return new PlaylistView(parent);
        }
    }
    return nullptr;
}

}  // namespace

QHash<QString, QWidget*> createControls(QWidget* form, const std::vector<ControlRow>& layout) {
    QHash<QString, QWidget*> byName;
    // The form goes in under its object name, so that name must be set before this call for rows
    // to use it as their container.
    byName.insert(form->objectName(), form);
    std::map<int, QWidget*> byTabPosition;
    for (const ControlRow& s : layout) {
        if (byName.contains(QString::fromStdString(s.name)))
            throw std::logic_error("the layout names two controls " + s.name);
        // A missing key yields a null pointer, which is how an unknown or later container is
        // noticed.
        QWidget* parent = byName.value(QString::fromStdString(s.container));
        if (parent == nullptr)
            throw std::logic_error("the layout puts " + s.name + " in " + s.container +
                                   ", which is not a container built before it");
        QWidget* w = createControl(s, parent);
        w->setObjectName(QString::fromStdString(s.name));
        w->setGeometry(twipsToPixels(s.left), twipsToPixels(s.top), twipsToPixels(s.width),
                       twipsToPixels(s.height));
        // The size goes into a copy of the font the widget has already, so the family inherited
        // from the form is kept.
        if (s.fontPoints > 0) {
            QFont f = w->font();
            f.setPointSizeF(s.fontPoints);
            w->setFont(f);
        }
        if (!s.toolTip.empty()) w->setToolTip(QString::fromStdString(s.toolTip));
        if (!s.accessibleName.empty())
            w->setAccessibleName(QString::fromStdString(s.accessibleName));
        if (!s.accessibleDescription.empty())
            w->setAccessibleDescription(QString::fromStdString(s.accessibleDescription));
        w->setEnabled(s.enabled);
        byName.insert(w->objectName(), w);
        // Position 0 leaves a control out of the chain. The emplace fails when the position is
        // taken, which catches a repeated number.
        if (s.tabPosition != 0 && !byTabPosition.emplace(s.tabPosition, w).second)
            throw std::logic_error("the layout gives " + s.name + " the tab position " +
                                   std::to_string(s.tabPosition) + " of another control");
    }
    // The map runs in ascending position, whatever the order of the rows, and gaps do no harm:
    // positions 2, 5 and 9 link 2 to 5, then 5 to 9.
    QWidget* previous = nullptr;
    for (const auto& [position, w] : byTabPosition) {
        if (previous != nullptr) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    return byName;
}

QWidget* controlNamed(const QHash<QString, QWidget*>& byName, const QString& name) {
    QWidget* w = byName.value(name);
    if (w == nullptr) throw std::logic_error("the window has no control " + name.toStdString());
    return w;
}

}  // namespace kelvor

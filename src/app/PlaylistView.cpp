#include "app/PlaylistView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace kelvor {

namespace {

// Draws a cell in the table's own colours only: no selection or focus painting on top.
class CellDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }
};

}  // namespace

PlaylistView::PlaylistView(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Every row is one line of text: the view never measures rows one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setItemDelegate(new CellDelegate(this));
    setFocusPolicy(Qt::StrongFocus);
    // The view scrolls only where the user moves: a key scrolls to its cell below, a
    // click is on a cell in view. A current cell that a command sets, or that Qt moves
    // off a removed row, leaves the scroll position as it is.
    setAutoScroll(false);
}

void PlaylistView::showCurrentCell(int row, int column) {
    const QModelIndex index = model() ? model()->index(row, column) : QModelIndex();
    if (!index.isValid() || !selectionModel()) return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void PlaylistView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) emit userClicksCell(index.row(), index.column());
}

// A drag with the button held does not move the current cell.
void PlaylistView::mouseMoveEvent(QMouseEvent*) {}

void PlaylistView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void PlaylistView::keyPressEvent(QKeyEvent* event) {
    // Space is the keyboard's click on the current cell.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (currentIndex().isValid()) {
            emit userClicksCell(currentIndex().row(), currentIndex().column());
        }
        return;
    }
    CursorAction action;
    switch (event->key()) {
        case Qt::Key_Up:
            action = MoveUp;
            break;
        case Qt::Key_Down:
            action = MoveDown;
            break;
        case Qt::Key_Left:
            action = MoveLeft;
            break;
        case Qt::Key_Right:
            action = MoveRight;
            break;
        case Qt::Key_PageUp:
            action = MovePageUp;
            break;
        case Qt::Key_PageDown:
            action = MovePageDown;
            break;
        case Qt::Key_Home:
            action = MoveHome;
            break;
        case Qt::Key_End:
            action = MoveEnd;
            break;
        default:
            QTableView::keyPressEvent(event);
            return;
    }
    event->accept();
    QModelIndex target = moveCursor(action, event->modifiers());
    // With no current cell yet, a key starts at the first cell.
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0) {
        target = model()->index(0, 0);
    }
    if (!target.isValid()) return;
    emit userEntersCell(target.row(), target.column());
    scrollTo(currentIndex().isValid() ? currentIndex() : target);
}

}  // namespace kelvor

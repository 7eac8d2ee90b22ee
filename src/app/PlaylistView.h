#pragma once

#include <QTableView>

namespace kelvor {

// The playlist grid's view. The user's own moves of the current cell (a click on a
// cell, the arrow, page, Home and End keys, and Space, which is a click on the current
// cell) are not carried out by the view: they are reported as userClicksCell and
// userEntersCell, and the window makes the move through the playlist's commands and
// shows the table's current cell afterwards. So the program's own moves and Qt's own
// resets of its current index never look like the user's.
class PlaylistView final : public QTableView {
    Q_OBJECT
  public:
    explicit PlaylistView(QWidget* parent = nullptr);

    // Makes (row, column) the view's current cell without moving the scroll position;
    // nothing when the model has no such cell.
    void showCurrentCell(int row, int column);

  signals:
    // A key that moves the current cell to (row, column).
    void userEntersCell(int row, int column);
    // A click on (row, column), which may be the current cell.
    void userClicksCell(int row, int column);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kelvor

#pragma once

#include <QWidget>

#include <array>
#include <string>

#include "app/Layout.h"
#include "app/WindowState.h"
#include "library/Library.h"
#include "library/Scan.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableView;

namespace kelvor {

class BusyPointer;
class EventPump;
class GridModel;
class Prompts;
class RandomSource;

// What the window needs from the platform; the window does not own these.
struct Form1Services {
    Prompts* prompts = nullptr;
    EventPump* pump = nullptr;
    BusyPointer* busy = nullptr;
    RandomSource* random = nullptr;
    std::string programFolder;  // where the settings files are looked up
};

// The main window: builds its controls from the layout table, forwards each event to
// its command and shows the resulting state.
class Form1 final : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* kDesignCaption = "Kelvor PLAY LIST MAKER";
    static constexpr const char* kStartCaption = "Kelvor PLAY LIST MAKER - no play list";

    explicit Form1(const Form1Services& services, QWidget* parent = nullptr);
    ~Form1() override;

    const WindowState& state() const { return state_; }
    const Library& library() const { return library_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void connectHandlers();
    void Form_Load();
    void fitFrameToOuterSize();

    // The scan and its filter.
    void cmdLOAD_Click();
    void cmdTXTFILTER_Click();
    void showSlot(int i);           // name and count
    void showQuotaControls(int i);  // range and state after a scan
    void showScanning(bool scanning);
    void showFilterButton();

    // The quotas.
    void scrollMUSIC_Change(int i);
    void PROG_Change(int i);
    void cmdRST_Click();
    void showQuotas();

    Form1Services services_;
    WindowState state_;
    Library library_;
    LibraryScan scan_;
    bool closing_ = false;

    std::array<QLabel*, kSlotCount> lbl_{};
    std::array<QLabel*, kSlotCount> music_{};
    std::array<QLabel*, kSlotCount> nbMUSIC_{};
    std::array<QScrollBar*, kSlotCount> scrollMUSIC_{};
    std::array<QLineEdit*, kSlotCount> PROG_{};
    QPushButton* cmdMAKEPL_ = nullptr;
    QPushButton* cmdTXTFILTER_ = nullptr;
    QPushButton* cmdLOAD_ = nullptr;
    QPushButton* cmdRST_ = nullptr;
    QPushButton* cmdCLEAR_ = nullptr;
    QCheckBox* CheckCUE_ = nullptr;
    QCheckBox* chkDUPES_ = nullptr;
    QLabel* lblSUM_ = nullptr;
    QTableView* DISCOgrid_ = nullptr;
    GridModel* gridModel_ = nullptr;
};

}  // namespace kelvor

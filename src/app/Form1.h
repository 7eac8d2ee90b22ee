#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

#include "app/ClosingPrompts.h"
#include "app/Layout.h"
#include "library/Library.h"
#include "library/Scan.h"
#include "platform/Prompts.h"
#include "playlist/Generation.h"
#include "playlist/Playlist.h"
#include "playlistfile/PlaylistFiles.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kelvor {

class BusyPointer;
class EventPump;
class GridModel;
class GraphicalButton;
class PlaylistView;
class RandomSource;

// What the window needs from the platform; the window does not own these.
struct Form1Services {
    Prompts* prompts = nullptr;
    EventPump* pump = nullptr;
    BusyPointer* busy = nullptr;
    RandomSource* random = nullptr;
    std::string programFolder;   // where the playlist dialogs first open
    std::string settingsFolder;  // where autodj.ini and CUE/cue.ini are read
    // Reads the tags of a drawn or a loaded song when a test gives one; otherwise each
    // build and each load take the reader that autodj.ini in settingsFolder chooses then.
    TrackReader readTrack = {};
    // Playlist files loaded one after the other, each as the load button loads a chosen
    // one, once the window is first shown.
    std::vector<std::string> playlistsToOpen = {};
};

// The main window: builds its controls from the layout table, forwards each event to
// its command and shows the resulting state.
class Form1 final : public QWidget {
    Q_OBJECT
  public:
    explicit Form1(const Form1Services& services, QWidget* parent = nullptr);
    ~Form1() override;

    const Playlist& playlist() const { return playlist_; }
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

    // The playlist: building, clearing, its files.
    void cmdMAKEPL_Click();
    void cmdCLEAR_Click();
    void cmdOPEN_Click();
    void cmdSAVE_Click();
    void openStartPlaylists();
    void showFileOutcome(const FileCommandOutcome& outcome);
    void showCaption(const std::string& caption);

    // The playlist: its editing commands, and the showing of the table and the state
    // kept beside it after each of them.
    void DISCOgrid_EnterCell(int row, int column);
    void DISCOgrid_ClickCell(int row, int column);
    void cmdPL_Click(int index);
    void cmdMOVE_Click(int index);
    void cmdSHAKE_Click();
    SlotNames slotNames() const;
    // What the file commands need; `names` must outlive it.
    PlaylistFileContext fileContext(const SlotNames& names);
    // The reader for the build or the load about to run (see Form1Services::readTrack).
    TrackReader trackReader() const;
    void showPlaylist();

    Form1Services services_;
    Library library_;
    Playlist playlist_;
    PlaylistFileState files_;
    LibraryScan scan_;
    bool closing_ = false;  // set once the window has been closed
    bool shownOnce_ = false;
    ClosingPrompts prompts_{*services_.prompts, closing_};
    // While a scan runs: the control that had the keyboard focus before its controls
    // were disabled, and the one Qt moved the focus to then.
    QPointer<QWidget> focusBeforeScan_;
    QPointer<QWidget> focusDuringScan_;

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
    QLabel* lblGRID_ = nullptr;
    QLabel* lblCAT_ = nullptr;
    std::array<GraphicalButton*, kSortButtonCount> cmdPL_{};
    std::array<QPushButton*, 4> cmdMOVE_{};
    QPushButton* cmdSHAKE_ = nullptr;
    QPushButton* cmdOPEN_ = nullptr;
    QPushButton* cmdSAVE_ = nullptr;
    PlaylistView* DISCOgrid_ = nullptr;
    GridModel* gridModel_ = nullptr;
};

}  // namespace kelvor

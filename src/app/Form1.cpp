#include "app/Form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <initializer_list>

#include "app/AppIcon.h"
#include "app/ControlFactory.h"
#include "app/GridModel.h"
#include "app/PlaylistView.h"
#include "app/Texts.h"
#include "app/Widgets.h"
#include "library/Quotas.h"
#include "platform/Prompts.h"
#include "playlist/Clearing.h"
#include "playlist/RowHighlight.h"
#include "playlist/RowMoves.h"
#include "playlist/Shake.h"
#include "playlist/SlotNames.h"
#include "playlist/Sorting.h"

namespace kelvor {

namespace {

// The window's size, frame included.
QSize outerSize() {
    return {twipsToPixels(kWindowWidthTwips), twipsToPixels(kWindowHeightTwips)};
}

}  // namespace

// The initialiser of prompts_ dereferences services_.prompts, so the caller must have set that
// pointer, and services_ must stay declared before prompts_.
Form1::Form1(const Form1Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      services_(services) {
    setObjectName("Form1");
    setWindowTitle(kProgramCaption);
    setWindowIcon(appIcon());
    fillBackground(this, QPalette::Window, 0xFFFFFF);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // Set before the controls are built, because createControls derives each sized font from the
    // one inherited here.
    setFont(font);
    buildControls();
    connectHandlers();
    Form_Load();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    const QHash<QString, QWidget*> byName = createControls(this, form1Layout());
    auto get = [&byName](const QString& name) { return controlNamed(byName, name); };
    for (int i = 0; i < kSlotCount; ++i) {
        const QString n = QString::number(i);
        lbl_[i] = qobject_cast<QLabel*>(get("lbl_" + n));
        music_[i] = qobject_cast<QLabel*>(get("music_" + n));
        nbMUSIC_[i] = qobject_cast<QLabel*>(get("nbMUSIC_" + n));
        scrollMUSIC_[i] = qobject_cast<QScrollBar*>(get("scrollMUSIC_" + n));
        PROG_[i] = qobject_cast<QLineEdit*>(get("PROG_" + n));
    }
    cmdMAKEPL_ = qobject_cast<QPushButton*>(get("cmdMAKEPL"));
    cmdTXTFILTER_ = qobject_cast<QPushButton*>(get("cmdTXTFILTER"));
    cmdLOAD_ = qobject_cast<QPushButton*>(get("cmdLOAD"));
    cmdRST_ = qobject_cast<QPushButton*>(get("cmdRST"));
    cmdCLEAR_ = qobject_cast<QPushButton*>(get("cmdCLEAR"));
    CheckCUE_ = qobject_cast<QCheckBox*>(get("CheckCUE"));
    chkDUPES_ = qobject_cast<QCheckBox*>(get("chkDUPES"));
    lblSUM_ = qobject_cast<QLabel*>(get("lblSUM"));
    lblGRID_ = qobject_cast<QLabel*>(get("lblGRID"));
    lblCAT_ = qobject_cast<QLabel*>(get("lblCAT"));
    for (int k = 0; k < kSortButtonCount; ++k) {
        cmdPL_[k] = qobject_cast<GraphicalButton*>(get("cmdPL_" + QString::number(k)));
    }
    for (int k = 0; k < 4; ++k) {
        cmdMOVE_[k] = qobject_cast<QPushButton*>(get("cmdMOVE_" + QString::number(k)));
    }
    cmdSHAKE_ = qobject_cast<QPushButton*>(get("cmdSHAKE"));
    cmdOPEN_ = qobject_cast<QPushButton*>(get("cmdOPEN"));
    cmdSAVE_ = qobject_cast<QPushButton*>(get("cmdSAVE"));
    DISCOgrid_ = qobject_cast<PlaylistView*>(get("DISCOgrid"));

    gridModel_ = new GridModel(this);
    gridModel_->setTable(&playlist_.table);
    DISCOgrid_->setModel(gridModel_);

    // Frame(2) overlaps the left edge of Frame(1); it goes on top so that RST shows.
    get("Frame_2")->raise();
}

void Form1::connectHandlers() {
    for (int i = 0; i < kSlotCount; ++i) {
        // Each lambda captures its index by value, which ties the control to its slot after the
        // loop has ended.
        connect(scrollMUSIC_[i], &QScrollBar::valueChanged, this,
                [this, i] { scrollMUSIC_Change(i); });
        connect(PROG_[i], &QLineEdit::textChanged, this, [this, i] { PROG_Change(i); });
    }
    connect(cmdLOAD_, &QPushButton::clicked, this, [this] { cmdLOAD_Click(); });
    connect(cmdTXTFILTER_, &QPushButton::clicked, this, [this] { cmdTXTFILTER_Click(); });
    connect(cmdRST_, &QPushButton::clicked, this, [this] { cmdRST_Click(); });
    for (int k = 0; k < kSortButtonCount; ++k) {
        connect(cmdPL_[k], &QPushButton::clicked, this, [this, k] { cmdPL_Click(k); });
    }
    for (int k = 0; k < 4; ++k) {
        connect(cmdMOVE_[k], &QPushButton::clicked, this, [this, k] { cmdMOVE_Click(k); });
    }
    connect(cmdSHAKE_, &QPushButton::clicked, this, [this] { cmdSHAKE_Click(); });
    connect(cmdMAKEPL_, &QPushButton::clicked, this, [this] { cmdMAKEPL_Click(); });
    connect(cmdCLEAR_, &QPushButton::clicked, this, [this] { cmdCLEAR_Click(); });
    connect(cmdOPEN_, &QPushButton::clicked, this, [this] { cmdOPEN_Click(); });
    connect(cmdSAVE_, &QPushButton::clicked, this, [this] { cmdSAVE_Click(); });
    connect(DISCOgrid_, &PlaylistView::userEntersCell, this,
            [this](int row, int column) { DISCOgrid_EnterCell(row, column); });
    connect(DISCOgrid_, &PlaylistView::userClicksCell, this,
            [this](int row, int column) { DISCOgrid_ClickCell(row, column); });
}

void Form1::Form_Load() {
    // 1. The outer size. The frame's margins are known only once the window manager
    //    has framed the window; until then the client area takes the whole size.
    setFixedSize(outerSize());
    // 2. The caption.
    showCaption(startCaption());
    // 3. The slot numbers.
    for (int i = 0; i < kSlotCount; ++i) lbl_[i]->setText(QString::number(i + 1));
    // 4. The grid's column widths; the last two columns are hidden.
    for (int c = 0; c < GridModel::kColumns; ++c) {
        // A width of 0 twips in kGridColumnTwips is what marks a column as hidden.
        DISCOgrid_->setColumnWidth(c, twipsToPixels(kGridColumnTwips[c]));
        DISCOgrid_->setColumnHidden(c, kGridColumnTwips[c] == 0);
    }
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitFrameToOuterSize();
    if (shownOnce_) return;
    shownOnce_ = true;
    // Queued, so that the window is on screen before the first load and its messages.
    if (!services_.playlistsToOpen.empty())
        QMetaObject::invokeMethod(
            this, [this] { openStartPlaylists(); }, Qt::QueuedConnection);
}

// The window manager puts its frame around the window after it is shown, and the
// window moves then; that is when the frame's margins become known.
void Form1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fitFrameToOuterSize();
}

// Works out the client size from the wanted outer size and not from the present size, so repeated
// calls settle on one result. With an outer size of 800 by 600 and a frame that adds 2 and 30, the
// client area becomes 798 by 570, and the next call finds the same margins and sets the same size.
// While the margins are still 0, nothing is changed.
void Form1::fitFrameToOuterSize() {
    const QRect frame = frameGeometry();
    const QSize margins(frame.width() - width(), frame.height() - height());
    if (margins.width() > 0 || margins.height() > 0) setFixedSize(outerSize() - margins);
}

// closing_ stays set for the rest of the window's life; nothing puts it back to false.
void Form1::closeEvent(QCloseEvent* event) {
    // A scan under way stops at its next entry; a load or a build under way shows no
    // more prompts. The window closes once the command has unwound.
    closing_ = true;
    scan_.cancel();
    QWidget::closeEvent(event);
}

// ---- The scan ----

void Form1::cmdLOAD_Click() {
    if (scan_.running()) return;
    showScanning(true);
    const ScanRequest request{library_.FilterText, CheckCUE_->isChecked(),
                              services_.settingsFolder};
    const std::int64_t total = scan_.run(library_, request, *services_.pump, *services_.busy,
                                         [this](ScanPhase phase, int i) {
                                             // A slot changes when its name is read and when its
                                             // songs are counted.
                                             if (phase != ScanPhase::Searching && !closing_)
                                                 showSlot(i);
                                         });
    if (closing_) return;
    library_.LibraryTotal = total;
    for (int i = 0; i < kSlotCount; ++i) {
        showSlot(i);
        showQuotaControls(i);
    }
    showCaption(libraryCaption(library_.LibraryTotal));
    showScanning(false);
}

void Form1::showSlot(int i) {
    const CategorySlot& slot = library_.slot[i];
    // A slot's name is in file-system bytes and needs decodeName, while the count text is read as
    // UTF-8.
    music_[i]->setText(QFile::decodeName(QByteArray::fromStdString(slot.name)));
    nbMUSIC_[i]->setText(QString::fromStdString(slot.countText));
}

void Form1::showQuotaControls(int i) {
    const CategorySlot& slot = library_.slot[i];
    {
        // Lowering the maximum below the bar's value makes Qt lower the value too and emit
        // valueChanged. A bar at 8 whose maximum drops to 5 would then reach scrollMUSIC_Change as
        // if the user had moved it.
        const QSignalBlocker blocker(scrollMUSIC_[i]);
        // The count has 64 bits and the bar takes an int, so the bar's maximum is capped at
        // INT32_MAX.
        scrollMUSIC_[i]->setMaximum(
            static_cast<int>(std::min<std::int64_t>(slot.count(), INT32_MAX)));
    }
    scrollMUSIC_[i]->setEnabled(slot.hasFolderValue);
    PROG_[i]->setEnabled(slot.hasFolderValue);
    // A quota above a lowered count follows it at once.
    followCount(library_, i);
    // This writes the bars of all slots, including those whose maximum is still the old one;
    // cmdLOAD_Click's loop ends with every maximum set, and its last pass writes the values again.
    showQuotas();
}

void Form1::showScanning(bool scanning) {
    // Has to be read before the loop below disables anything, or the control that held the focus
    // would no longer be known.
    if (scanning) focusBeforeScan_ = QApplication::focusWidget();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdLOAD_, cmdTXTFILTER_, cmdMAKEPL_,
                                                      cmdCLEAR_, cmdRST_, CheckCUE_}) {
        w->setEnabled(!scanning);
    }
    if (scanning) {
        focusDuringScan_ = QApplication::focusWidget();
        return;
    }
    // Disabling the focused button moved the focus on; unless the user has moved it
    // since, it goes back, so that a scan started from the keyboard leaves it in place.
    if (focusBeforeScan_ && focusBeforeScan_ != focusDuringScan_ &&
        QApplication::focusWidget() == focusDuringScan_) {
        focusBeforeScan_->setFocus(Qt::OtherFocusReason);
    }
    focusBeforeScan_ = nullptr;
    focusDuringScan_ = nullptr;
}

void Form1::cmdTXTFILTER_Click() {
    // The present filter is proposed, and the answer replaces it as it stands; an empty answer
    // means no filter. The lists do not change until the next scan, which takes the filter into
    // its request.
    library_.FilterText = prompts_.inputBox(kFilterPrompt, kFilterTitle, library_.FilterText);
    showFilterButton();
}

// The red button shows that a filter is set, and the description says so in words, because a
// screen reader does not convey the colour.
void Form1::showFilterButton() {
    auto* filter = qobject_cast<GraphicalButton*>(cmdTXTFILTER_);
    if (library_.FilterText.empty()) {
        filter->setButtonFace();
    } else {
        filter->setBackground(QColor(0xFF, 0x00, 0x00));
    }
    cmdTXTFILTER_->setAccessibleDescription(
        library_.FilterText.empty() ? QString()
                                    : QString::fromLatin1(kFilterDescription)
                                          .arg(QString::fromStdString(library_.FilterText)));
}

// ---- The quotas ----
// The rules live with the library; the window feeds them the user's edits and shows
// the state they leave, with the controls' signals blocked while it writes.

// The program's own writes to a bar or a box block its signals, so a change of a
// disabled one comes from outside the keyboard and the mouse (a screen reader's "set
// value" or "set text", while a box is up or before a scan): it is refused, and the
// control shows the quota again.
void Form1::scrollMUSIC_Change(int i) {
    if (scrollMUSIC_[i]->isEnabled()) changeQuotaBar(library_, i, scrollMUSIC_[i]->value());
    showQuotas();
}

void Form1::PROG_Change(int i) {
    if (PROG_[i]->isEnabled()) changeQuotaText(library_, i, PROG_[i]->text().toStdString());
    showQuotas();
}

void Form1::cmdRST_Click() {
    resetQuotas(library_);
    showQuotas();
}

void Form1::showQuotas() {
    const Quotas& q = library_.quotas;
    for (int i = 0; i < kSlotCount; ++i) {
        const QString text = QString::fromStdString(q.text[i]);
        // Writing only a text that differs matters while the user types: setText moves the cursor
        // to the end and clears the undo history.
        if (PROG_[i]->text() != text) {
            const QSignalBlocker blocker(PROG_[i]);
            PROG_[i]->setText(text);
        }
        const QSignalBlocker blocker(scrollMUSIC_[i]);
        // The bar limits the value to its own range, so the maximum from showQuotaControls has to
        // be set for the full quota to show.
        scrollMUSIC_[i]->setValue(static_cast<int>(std::min<std::int64_t>(q.value[i], INT32_MAX)));
    }
    lblSUM_->setText(QString::number(q.total));
    cmdMAKEPL_->setText(QString::fromStdString(makeButtonCaption(q.total)));
}

// ---- The playlist ----

SlotNames Form1::slotNames() const {
    // Fetched again for each command, so that the names follow the latest scan.
    return slotNamesOf(library_);
}

void Form1::cmdMAKEPL_Click() {
    kelvor::cmdMAKEPL_Click(playlist_, library_,
                            {.quotas = library_.quotas.value,
                             .prompts = prompts_,
                             .random = *services_.random,
                             .busy = *services_.busy,
                             .twins = chkDUPES_->isChecked() ? TwinsBy::Artist : TwinsBy::FilePath,
                             .readTrack = trackReader()});
    showPlaylist();
}

void Form1::cmdCLEAR_Click() {
    const std::optional<std::string> caption =
        kelvor::cmdCLEAR_Click(playlist_, library_, library_.LibraryTotal, prompts_);
    // Without a caption in the result the title stays as it was, but the playlist is shown again
    // in either case.
    if (caption) showCaption(*caption);
    showPlaylist();
}

PlaylistFileContext Form1::fileContext(const SlotNames& names) {
    PlaylistFileContext context{prompts_, names};
    context.LibraryTotal = library_.LibraryTotal;
    context.programFolder = services_.programFolder;
    context.readTrack = trackReader();
    // Read afresh at each command, as the track reader's choice is.
    context.fullPaths = fullPathsSetting(services_.settingsFolder);
    return context;
}

TrackReader Form1::trackReader() const {
    if (services_.readTrack) return services_.readTrack;
    return trackReaderOf(readerKindSetting(services_.settingsFolder));
}

void Form1::cmdOPEN_Click() {
    // Kept in a local variable because the context built from it must not outlive the names; a
    // temporary made inside fileContext would be gone too early.
    const SlotNames names = slotNames();
    showFileOutcome(kelvor::cmdOPEN_Click(playlist_, files_, fileContext(names)));
}

void Form1::openStartPlaylists() {
    const std::vector<std::string> paths = std::move(services_.playlistsToOpen);
    services_.playlistsToOpen.clear();
    for (const std::string& path : paths) {
        if (closing_) return;
        const SlotNames names = slotNames();
        showFileOutcome(loadPlaylistFile(playlist_, files_, fileContext(names), path));
    }
}

void Form1::cmdSAVE_Click() {
    const SlotNames names = slotNames();
    showFileOutcome(kelvor::cmdSAVE_Click(playlist_, files_, fileContext(names)));
}

// Opening and saving both end here, so a command that returns no caption leaves the title alone
// and still refreshes the grid and labels.
void Form1::showFileOutcome(const FileCommandOutcome& outcome) {
    if (outcome.caption) showCaption(*outcome.caption);
    showPlaylist();
}

// Captions hold paths, which are file-system bytes.
void Form1::showCaption(const std::string& caption) {
    setWindowTitle(QFile::decodeName(QByteArray::fromStdString(caption)));
}

void Form1::DISCOgrid_EnterCell(int row, int column) {
    userEntersCell(playlist_, slotNames(), row, column);
    showPlaylist();
}

void Form1::DISCOgrid_ClickCell(int row, int column) {
    userClicksCell(playlist_, slotNames(), row, column);
    showPlaylist();
}

void Form1::cmdPL_Click(int index) {
    // The index is the number in the button's name, the same numbering that showPlaylist compares
    // with redSortButton.
    kelvor::cmdPL_Click(playlist_, slotNames(), index);
    showPlaylist();
}

void Form1::cmdMOVE_Click(int index) {
    kelvor::cmdMOVE_Click(playlist_, slotNames(), index);
    showPlaylist();
}

void Form1::cmdSHAKE_Click() {
    kelvor::cmdSHAKE_Click(playlist_, slotNames(), prompts_, *services_.random, *services_.busy);
    showPlaylist();
}

// Every playlist command ends with this call. It copies the whole displayed state and not just
// what changed, so a handler need not know what its command touched.
void Form1::showPlaylist() {
    gridModel_->setColumnLeftAligned(kArtist, playlist_.artistLeftAligned);
    gridModel_->setColumnLeftAligned(kTitle, playlist_.titleLeftAligned);
    // Comes before showCurrentCell, so that the view knows the table's present rows when it is
    // asked to go to one of them.
    gridModel_->applyChanges();
    const PlaylistTable& table = playlist_.table;
    DISCOgrid_->showCurrentCell(static_cast<int>(table.currentRow()), table.currentColumn());

    lblGRID_->setText(QString::fromStdString(playlist_.lblGRIDText));
    QPalette grid = lblGRID_->palette();
    grid.setColor(QPalette::WindowText,
                  playlist_.lblGRIDRed ? QColor(0xFF, 0, 0) : QColor(0xFF, 0xFF, 0xFF));
    lblGRID_->setPalette(grid);
    lblCAT_->setText(QFile::decodeName(QByteArray::fromStdString(playlist_.lblCATText)));

    // Each button is written on every pass, which clears the previous mark: with redSortButton at
    // 2, cmdPL_2 turns red and the others return to the plain face. A number that matches no
    // button leaves none red.
    for (int k = 0; k < kSortButtonCount; ++k) {
        if (k == playlist_.redSortButton) {
            cmdPL_[k]->setBackground(QColor(0xFF, 0, 0));
        } else {
            cmdPL_[k]->setButtonFace();
        }
    }
    // Only the buttons that move a song up or down one row follow this flag; those for removing it
    // and for moving it to the first row are not touched here.
    cmdMOVE_[0]->setEnabled(playlist_.upDownEnabled);
    cmdMOVE_[1]->setEnabled(playlist_.upDownEnabled);
}

}  // namespace kelvor

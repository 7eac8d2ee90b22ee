#include "app/Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "app/AppIcon.h"
#include "app/GridModel.h"
#include "app/Quota.h"
#include "app/Widgets.h"
#include "platform/Prompts.h"

namespace kelvor {

namespace {

using Kind = ControlSpec::Kind;
using Align = ControlSpec::Align;

// The window's size, frame included.
QSize outerSize() {
    return {TwipsToPixels(kWindowWidthTwips), TwipsToPixels(kWindowHeightTwips)};
}

QColor rgb(int value) {
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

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

// Paints the widget's own background in `colour`, for the given palette role.
void fill(QWidget* w, QPalette::ColorRole role, int colour) {
    QPalette p = w->palette();
    p.setColor(role, rgb(colour));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setForeground(QWidget* w, QPalette::ColorRole role, int colour) {
    QPalette p = w->palette();
    p.setColor(role, rgb(colour));
    w->setPalette(p);
}

QWidget* createControl(const ControlSpec& s, QWidget* parent) {
    const QString caption = QString::fromStdString(s.caption);
    switch (s.kind) {
        case Kind::Frame:
        case Kind::Shape: {
            auto* frame = new QFrame(parent);
            frame->setFrameShape(QFrame::NoFrame);
            if (s.background >= 0) fill(frame, QPalette::Window, s.background);
            return frame;
        }
        case Kind::Label: {
            auto* label = new QLabel(caption, parent);
            label->setAlignment(alignment(s.align));
            if (s.foreground >= 0) setForeground(label, QPalette::WindowText, s.foreground);
            if (s.background >= 0) fill(label, QPalette::Window, s.background);
            return label;
        }
        case Kind::Button: {
            WrapButton* button = s.graphical ? new GraphicalButton(caption, parent)
                                             : new WrapButton(caption, parent);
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
            if (s.background >= 0) fill(edit, QPalette::Base, s.background);
            return edit;
        }
        case Kind::Grid: {
            auto* grid = new QTableView(parent);
            grid->horizontalHeader()->hide();
            grid->verticalHeader()->hide();
            grid->setSelectionMode(QAbstractItemView::NoSelection);
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
            grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
            return grid;
        }
    }
    return nullptr;
}

}  // namespace

Form1::Form1(const Form1Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      services_(services) {
    setObjectName("Form1");
    setWindowTitle(kDesignCaption);
    setWindowIcon(AppIcon());
    fill(this, QPalette::Window, 0xFFFFFF);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    buildControls();
    connectHandlers();
    Form_Load();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    QHash<QString, QWidget*> byName;
    byName.insert(objectName(), this);
    for (const ControlSpec& s : Form1Layout()) {
        QWidget* parent = byName.value(QString::fromStdString(s.container), this);
        QWidget* w = createControl(s, parent);
        w->setObjectName(QString::fromStdString(s.name));
        w->setGeometry(TwipsToPixels(s.left), TwipsToPixels(s.top), TwipsToPixels(s.width),
                       TwipsToPixels(s.height));
        if (s.fontPoints > 0) {
            QFont f = w->font();
            f.setPointSizeF(s.fontPoints);
            w->setFont(f);
        }
        if (!s.toolTip.empty()) w->setToolTip(QString::fromStdString(s.toolTip));
        if (!s.accessibleName.empty()) {
            // A label's text is what a screen reader should read; what the label is for
            // goes in its description.
            const QString accessible = QString::fromStdString(s.accessibleName);
            if (s.kind == Kind::Label) {
                w->setAccessibleDescription(accessible);
            } else {
                w->setAccessibleName(accessible);
            }
        }
        w->setEnabled(s.enabled);
        byName.insert(w->objectName(), w);
    }

    auto get = [&byName](const QString& name) { return byName.value(name); };
    for (int i = 0; i < kCategoryCount; ++i) {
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
    DISCOgrid_ = qobject_cast<QTableView*>(get("DISCOgrid"));

    gridModel_ = new GridModel(this);
    DISCOgrid_->setModel(gridModel_);

    // Frame(2) overlaps the left edge of Frame(1); it goes on top so that RST shows.
    get("Frame_2")->raise();
}

void Form1::connectHandlers() {
    for (int i = 0; i < kCategoryCount; ++i) {
        connect(scrollMUSIC_[i], &QScrollBar::valueChanged, this,
                [this, i] { scrollMUSIC_Change(i); });
        connect(PROG_[i], &QLineEdit::textChanged, this, [this, i] { PROG_Change(i); });
    }
    connect(cmdLOAD_, &QPushButton::clicked, this, [this] { cmdLOAD_Click(); });
    connect(cmdTXTFILTER_, &QPushButton::clicked, this, [this] { cmdTXTFILTER_Click(); });
    connect(cmdRST_, &QPushButton::clicked, this, [this] { cmdRST_Click(); });
}

void Form1::Form_Load() {
    // 1. The outer size. The frame's margins are known only once the window manager
    //    has framed the window; until then the client area takes the whole size.
    setFixedSize(outerSize());
    // 2. The caption.
    setWindowTitle(kStartCaption);
    // 3. The slot numbers.
    for (int i = 0; i < kCategoryCount; ++i) lbl_[i]->setText(QString::number(i + 1));
    // 4. The grid's column widths; the last two columns are hidden.
    for (int c = 0; c < GridModel::kColumns; ++c) {
        DISCOgrid_->setColumnWidth(c, TwipsToPixels(kGridColumnTwips[c]));
        DISCOgrid_->setColumnHidden(c, kGridColumnTwips[c] == 0);
    }
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitFrameToOuterSize();
}

// The window manager puts its frame around the window after it is shown, and the
// window moves then; that is when the frame's margins become known.
void Form1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fitFrameToOuterSize();
}

void Form1::fitFrameToOuterSize() {
    const QRect frame = frameGeometry();
    const QSize margins(frame.width() - width(), frame.height() - height());
    if (margins.width() > 0 || margins.height() > 0) setFixedSize(outerSize() - margins);
}

void Form1::closeEvent(QCloseEvent* event) {
    // A scan under way stops at its next entry; the window closes once it has unwound.
    if (scan_.running()) {
        closing_ = true;
        scan_.cancel();
    }
    QWidget::closeEvent(event);
}

// ---- The scan ----

void Form1::cmdLOAD_Click() {
    if (scan_.running()) return;
    showScanning(true);
    const ScanRequest request{state_.FilterText, CheckCUE_->isChecked(), services_.programFolder};
    const std::int64_t total =
        scan_.Run(library_, request, *services_.pump, *services_.busy, [this](int i) {
            if (!closing_) showSlot(i);
        });
    if (closing_) return;
    state_.LibraryTotal = total;
    for (int i = 0; i < kCategoryCount; ++i) {
        showSlot(i);
        showQuotaControls(i);
    }
    setWindowTitle(QStringLiteral("Kelvor PLAY LIST MAKER - %1 song(s)").arg(state_.LibraryTotal));
    showScanning(false);
}

void Form1::showSlot(int i) {
    const CategorySlot& slot = library_.slot[i];
    music_[i]->setText(QFile::decodeName(QByteArray::fromStdString(slot.name)));
    nbMUSIC_[i]->setText(QString::fromStdString(slot.countText));
}

void Form1::showQuotaControls(int i) {
    const CategorySlot& slot = library_.slot[i];
    {
        const QSignalBlocker blocker(scrollMUSIC_[i]);
        scrollMUSIC_[i]->setMaximum(
            static_cast<int>(std::min<std::int64_t>(slot.count(), INT32_MAX)));
    }
    scrollMUSIC_[i]->setEnabled(slot.hasFolderValue);
    PROG_[i]->setEnabled(slot.hasFolderValue);
    // A quota above a lowered count follows it at once.
    PROG_Change(i);
}

void Form1::showScanning(bool scanning) {
    for (QWidget* w : std::initializer_list<QWidget*>{cmdLOAD_, cmdTXTFILTER_, cmdMAKEPL_,
                                                      cmdCLEAR_, cmdRST_, CheckCUE_}) {
        w->setEnabled(!scanning);
    }
}

void Form1::cmdTXTFILTER_Click() {
    state_.FilterText = services_.prompts->inputBox(
        "Please, enter a text", "Apply a filter to the scan ?", state_.FilterText);
    showFilterButton();
}

void Form1::showFilterButton() {
    auto* filter = qobject_cast<GraphicalButton*>(cmdTXTFILTER_);
    if (state_.FilterText.empty()) {
        filter->setButtonFace();
    } else {
        filter->setBackground(QColor(0xFF, 0x00, 0x00));
    }
    cmdTXTFILTER_->setAccessibleDescription(
        state_.FilterText.empty()
            ? QString()
            : QStringLiteral("Filter: %1").arg(QString::fromStdString(state_.FilterText)));
}

// ---- The quotas ----

void Form1::scrollMUSIC_Change(int i) {
    setQuotaText(i, QString::number(scrollMUSIC_[i]->value()));
}

void Form1::PROG_Change(int i) {
    const std::int64_t count = library_.slot[i].count();
    auto number = [this, i] { return QuotaNumber(PROG_[i]->text().toStdString()); };

    // Not a number: "0".
    if (!number()) setQuotaText(i, QStringLiteral("0"));
    // A number that is negative or not whole: the whole quota it stands for.
    if (auto v = number(); v && (*v < 0 || *v != std::floor(*v))) {
        setQuotaText(i, QString::number(WholeQuota(*v, count)));
    }
    // Above the category's count: the count.
    if (auto v = number(); v && *v > static_cast<double>(count)) {
        setQuotaText(i, QString::number(count));
    }
    if (auto v = number()) setQuotaBar(i, static_cast<int>(WholeQuota(*v, count)));
    showQuotaTotal();
}

void Form1::cmdRST_Click() {
    for (int i = 0; i < kCategoryCount; ++i) setQuotaBar(i, 0);
    RESETZIKLIST(library_);
}

void Form1::setQuotaText(int i, const QString& text) {
    if (PROG_[i]->text() == text) return;
    {
        const QSignalBlocker blocker(PROG_[i]);
        PROG_[i]->setText(text);
    }
    PROG_Change(i);
}

void Form1::setQuotaBar(int i, int value) {
    const int before = scrollMUSIC_[i]->value();
    {
        const QSignalBlocker blocker(scrollMUSIC_[i]);
        scrollMUSIC_[i]->setValue(value);
    }
    if (scrollMUSIC_[i]->value() != before) scrollMUSIC_Change(i);
}

void Form1::showQuotaTotal() {
    std::int64_t total = 0;
    for (int j = 0; j < kCategoryCount; ++j) {
        if (auto v = QuotaNumber(PROG_[j]->text().toStdString())) {
            total += WholeQuota(*v, library_.slot[j].count());
        }
    }
    lblSUM_->setText(QString::number(total));
    cmdMAKEPL_->setText(QStringLiteral("%1 song(s) to ADD").arg(total));
}

}  // namespace kelvor

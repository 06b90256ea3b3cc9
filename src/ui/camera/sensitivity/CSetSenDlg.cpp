/*
 * Runs the advanced sensitivity dialog: three threshold sliders with their numbers, a list of a
 * folder's recordings filtered by kind, and the CSenDispDlg panel that plays a chosen recording
 * and feeds its samples to the sliders. Slider moves arrive as Seek messages and only change the
 * shown numbers; accept turns those numbers back into stored values. When a recording ends, the
 * panel posts a play request and the dialog moves on to the row above. Closing the dialog and
 * changing the folder both stop playback first.
 */
#include "ui/camera/sensitivity/CSetSenDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "base/LanguageTable.h"
#include "platform/qt/PostMsg.h"
#include "ui/camera/sensitivity/CSenDispDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/CKvnSenSld.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

using skin::LanguageText;

// Geometry in design units (times the scale).
constexpr QPoint kPanelAt(12, 12);
constexpr QRect kListRect(390, 56, 470, 211);
constexpr int kListColumnWidth = 434;
constexpr QPoint kFolderAt(390, 22);
constexpr int kFolderWidth = 310;
constexpr int kFixedLanguageWidening = 30;
constexpr int kFolderHeight = 23;
constexpr int kBrowseGap = 2;
constexpr int kFilterGap = 2;    // between the "..." button and the first filter
constexpr int kFilterStep = 33;  // between the filters: an 18-pixel box and its letter
constexpr int kManualFilterX = 830;
constexpr int kSliderX = 22;
constexpr int kSliderStep = 282;
constexpr int kSliderY = 308;
constexpr QRect kGroupFrame(12, 284, 858, 160);
constexpr int kNumberY = 414;
constexpr int kNumberWidth = 44;
constexpr int kNumberHeight = 22;
constexpr int kButtonY = 455;
constexpr int kButtonWidth = 104;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 8;
constexpr int kRightEdge = 870;

// One check box text per filter, indexed like filters_ and filterBoxes_.
const char* const kFilterTexts[kSenFilterCount] = {"N", "E", "P", "M"};

const QColor kGroupFill(18, 24, 32);
const QColor& kGroupBorder = skin::kBoxFill;

// Scales position and size alike, so kListRect at scale 2 becomes (780, 112, 940, 422).
QRect Scaled(const QRect& r, int s) {
    return QRect(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
}

// The list icon of a name: its kind, plus 4 for the rear camera.
int RowIcon(const std::string& name) {
    int kind = 0;
    switch (RecordingKindLetter(name)) {
        case 'E':
        case 'I':
            kind = 1;
            break;
        case 'P':
            kind = 2;
            break;
        case 'M':
            kind = 3;
            break;
        default:
            break;
    }
    std::size_t end = name.size();
    // A trailing S is skipped before the rear test, so names ending in R or in RS both get +4; a P
    // name ending in RS gives kind 6.
    if (end > 0 && name[end - 1] == 'S') --end;
    if (end > 0 && name[end - 1] == 'R') kind += 4;
    return skin::kListIconOffset + kind;
}

QLabel* BoxedLabel(QWidget* parent, int s, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setFont(skin::DialogFont());
    label->setAlignment(alignment);
    // Border width and side padding follow the scale: at scale 2 the border is 2 pixels and the
    // padding 8.
    label->setStyleSheet(
        QStringLiteral("QLabel { background: rgb(56,56,56); color: rgb(242,242,242);"
                       " border: %1px solid rgb(90,96,104); padding: 0 %2px; }")
            .arg(s)
            .arg(4 * s));
    return label;
}

}  // namespace

CSetSenDlg::CSetSenDlg(int group, const std::array<int, 3>& values, int step, bool fixedLanguage,
                       const std::filesystem::path& folder, int scale, QWidget* parent)
    : QDialog(parent), group_(group), values_(values), step_(step > 0 ? step : 1), scale_(scale) {
    setObjectName(QStringLiteral("CSetSenDlg"));
    setAccessibleName(QStringLiteral("CSetSenDlg"));
    setWindowTitle(LanguageText("advanced_set", kSectionTooltip));
    setFixedSize(kSetSenWidth * scale_, kSetSenHeight * scale_);
    setFont(skin::DialogFont());
    pickFolder_ = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QString(), start);
    };
    // The controls must exist before ListFolder, which writes the folder label and fills the list.
    BuildControls(fixedLanguage);
    ListFolder(folder);
}

CSetSenDlg::~CSetSenDlg() {
    // Stops any recording while the panel and the sliders still exist.
    panel_->Play(std::string());
}

void CSetSenDlg::BuildControls(bool fixedLanguage) {
    const int s = scale_;
    for (int axis = 0; axis < 3; ++axis) {
        sliders_[axis] = new CKvnSenSld(this, axis, this);
        sliders_[axis]->move((kSliderX + kSliderStep * axis) * s, kSliderY * s);
        // The handle starts at the row of the stored value.
        sliders_[axis]->SetHandleRow(HandleRowOfValue(values_[axis]));

        axisIcons_[axis] = new QLabel(this);
        axisIcons_[axis]->setPixmap(QPixmap::fromImage(
            skin::StripImage(skin::Strip::Legend, s).Cell(skin::kLegendAxis1 + axis)));
        const QSize icon = skin::StripImage(skin::Strip::Legend, s).cellSize();
        axisIcons_[axis]->setGeometry((kSliderX + kSliderStep * axis) * s,
                                      kNumberY * s + (kNumberHeight * s - icon.height()) / 2,
                                      icon.width(), icon.height());
        axisIcons_[axis]->setAccessibleName(QString::number(axis + 1));

        numbers_[axis] = BoxedLabel(this, s, Qt::AlignCenter);
        numbers_[axis]->setGeometry((kSliderX + kSliderStep * axis) * s + icon.width() + 6 * s,
                                    kNumberY * s, kNumberWidth * s, kNumberHeight * s);
        // The box shows value / step: a value of 6 with step 2 shows 3, and accept turns 3 back
        // into 6.
        ShowNumber(axis, values_[axis] / step_);
    }

    groupTitle_ = new QLabel(LanguageText(group_ == 0 ? "g_sensor_sensitivity_in_normal_mode"
                                                      : "g_sensor_sensitivity_in_parking_mode",
                                          kSectionTooltip),
                             this);
    QFont bold = skin::DialogFont();
    bold.setBold(true);
    groupTitle_->setFont(bold);
    groupTitle_->setStyleSheet(QStringLiteral("QLabel { color: rgb(57,182,196); }"));
    const QRect frame = GroupFrame();
    // The title fills the frame's top band, 20 units high, from 2 below the frame top to 2 above
    // the sliders.
    groupTitle_->setGeometry(frame.left() + 10 * s, frame.top() + 2 * s, frame.width() - 20 * s,
                             (kSliderY - kGroupFrame.top() - 4) * s);

    // Under each slider's ends: which way is more sensitive.
    for (int axis = 0; axis < 3; ++axis) {
        const int left = (kSliderX + kSliderStep * axis) * s;
        auto* more = new QLabel(LanguageText("more_sensitive", kSectionTooltip), this);
        more->setFont(skin::DialogFont());
        more->setStyleSheet(QStringLiteral("QLabel { color: rgb(160,165,170); }"));
        more->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int width = 160 * s;
        // Right-aligned so that its text ends 274 units right of the slider's left edge, on the
        // row of the numbers.
        more->setGeometry(left + 274 * s - width, kNumberY * s, width, kNumberHeight * s);
    }

    // Built after the sliders, because the panel keeps copies of their pointers; this dialog
    // receives the panel's play requests.
    panel_ = new CSenDispDlg(this, sliders_, s, this);
    panel_->move(kPanelAt * s);

    // With a fixed language the folder field is 30 units wider and the manual filter is hidden.
    const int folderWidth = kFolderWidth + (fixedLanguage ? kFixedLanguageWidening : 0);
    folderText_ = BoxedLabel(this, s, Qt::AlignLeft | Qt::AlignVCenter);
    folderText_->setGeometry(kFolderAt.x() * s, kFolderAt.y() * s, folderWidth * s,
                             kFolderHeight * s);
    browse_ = new CKvnImgBut(this);
    browse_->SetImages(skin::kPanelBrowse, skin::kNoImage, skin::Strip::Panel);
    browse_->SetToolTipText(QStringLiteral("..."));
    browse_->setCheckable(false);
    const int browseX = (kFolderAt.x() + folderWidth + kBrowseGap) * s;
    browse_->setGeometry(browseX, kFolderAt.y() * s, kFolderHeight * s, kFolderHeight * s);
    connect(browse_, &QAbstractButton::clicked, this, &CSetSenDlg::BrowseFolder);

    // In design units, with the normal width the browse button is at 702, so the filters start at
    // 727 and step by 33 (727, 760, 793). The manual filter stays at 830 whatever the width.
    int filterX = browseX / s + kFolderHeight + kFilterGap;
    for (int filter = 0; filter < kSenFilterCount; ++filter) {
        auto* box = new CKvnChkBut(this);
        box->SetImage(skin::kListCheckOff, skin::kNoImage, skin::Strip::List);
        box->setText(QString::fromLatin1(kFilterTexts[filter]));
        box->setFont(skin::DialogFont());
        // Every filter box starts checked.
        box->SetCheck(true);
        const int x = filter == kSenFilterManual ? kManualFilterX : filterX + kFilterStep * filter;
        const QSize size = box->sizeHint();
        box->setGeometry(x * s, kFolderAt.y() * s + (kFolderHeight * s - size.height()) / 2,
                         size.width(), size.height());
        // The index is captured, so one slot serves every box.
        connect(box, &QAbstractButton::clicked, this, [this, filter] { ToggleFilter(filter); });
        filterBoxes_[filter] = box;
    }
    if (fixedLanguage) filterBoxes_[kSenFilterManual]->hide();

    list_ = new CKvnListCtrl(this, 0, this);
    list_->setGeometry(Scaled(kListRect, s));
    list_->InsertColumn(0, QString(), Qt::AlignLeft, kListColumnWidth * s);
    // A double-click plays that row, or restarts it when it is already open.
    connect(list_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { PlayRow(index.row()); });

    save_ = new CKvnTextBut(this);
    save_->SetText(LanguageText("wifi_config_save", kSectionLabel));
    quit_ = new CKvnTextBut(this);
    quit_->SetText(LanguageText("wifi_config_quit", kSectionLabel));
    for (CKvnTextBut* button : {save_, quit_}) button->setCheckable(false);
    // Quit ends at the right edge, from 766 to 870; save stands 8 units to its left, from 654 to
    // 758.
    quit_->setGeometry((kRightEdge - kButtonWidth) * s, kButtonY * s, kButtonWidth * s,
                       kButtonHeight * s);
    save_->setGeometry((kRightEdge - 2 * kButtonWidth - kButtonGap) * s, kButtonY * s,
                       kButtonWidth * s, kButtonHeight * s);
    // Both buttons end in done, which stops playback.
    connect(save_, &QAbstractButton::clicked, this, &CSetSenDlg::accept);
    connect(quit_, &QAbstractButton::clicked, this, &CSetSenDlg::reject);
}

QRect CSetSenDlg::GroupFrame() const {
    return Scaled(kGroupFrame, scale_);
}

void CSetSenDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), skin::kPanelBackground);
    // The rounded group frame is drawn antialiased and inset by half a pixel, so the pen lines
    // stay inside the frame.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kGroupBorder, scale_));
    painter.setBrush(kGroupFill);
    const QRect frame = GroupFrame();
    painter.drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 4 * scale_, 4 * scale_);
    // The frames of the list and of the player panel.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kGroupBorder, scale_));
    // The list and panel frames lie one pixel outside their top and left edges.
    painter.drawRect(list_->geometry().adjusted(-1, -1, 0, 0));
    painter.drawRect(panel_->geometry().adjusted(-1, -1, 0, 0));
}

void CSetSenDlg::ShowNumber(int axis, int number) {
    // shown_ holds what accept saves; the box, its accessible name and the slider's description
    // are set together with it.
    shown_[axis] = number;
    numbers_[axis]->setText(QString::number(number));
    numbers_[axis]->setAccessibleName(QString::number(number));
    sliders_[axis]->setAccessibleDescription(QStringLiteral("%1: %2").arg(axis + 1).arg(number));
}

void CSetSenDlg::OnSliderMoved(int axis, int row) {
    // Reached through a Seek message whose wParam is the axis and whose lParam is the handle row;
    // other axes are ignored.
    if (axis < 0 || axis > 2) return;
    ShowNumber(axis, NumberOfHandleRow(row, step_));
}

void CSetSenDlg::accept() {
    // The stored values are the shown numbers times the step, taken before the dialog closes.
    for (int axis = 0; axis < 3; ++axis) values_[axis] = shown_[axis] * step_;
    QDialog::accept();
}

void CSetSenDlg::done(int result) {
    // The recording stops with the dialog, whichever way it ends.
    panel_->Play(std::string());
    // With the row forgotten, the next double-click on it opens the recording afresh.
    currentRow_ = -1;
    QDialog::done(result);
}

bool CSetSenDlg::event(QEvent* event) {
    // Every message event is consumed: Seek comes from a slider, PlayRequest from the panel when a
    // recording ends.
    if (event->type() != MsgEvent::EventType()) return QDialog::event(event);
    const auto& message = static_cast<const MsgEvent&>(*event);
    if (message.msg() == Msg::Seek)
        OnSliderMoved(static_cast<int>(message.wParam()), static_cast<int>(message.lParam()));
    else if (message.msg() == Msg::PlayRequest)
        OnRecordingEnded();
    return true;
}

void CSetSenDlg::ListFolder(const std::filesystem::path& folder) {
    folder_ = folder;
    const QString text = QString::fromStdString(folder.string());
    // Elided in the middle, so both ends of the path stay visible; the full path goes to the tool
    // tip and the accessible name.
    folderText_->setText(folderText_->fontMetrics().elidedText(
        text, Qt::ElideMiddle, folderText_->contentsRect().width() - 8 * scale_));
    folderText_->setAccessibleName(text);
    folderText_->setToolTip(text);
    // A new folder: what played belongs to the old one.
    panel_->Play(std::string());
    // The panel must know the new folder before any row is played.
    panel_->SetFolder(folder);
    // The wait cursor covers the listing and the filling, and the restore below matches it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    names_ = ListRecordingNames(folder.string());
    list_->SetColumnTitle(0, QString::fromStdString(RecordingCountTitle(names_.size())));
    FillRows();
    QApplication::restoreOverrideCursor();
}

void CSetSenDlg::FillRows() {
    list_->DeleteAllItems();
    std::vector<KvnListModel::NewRow> rows;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (!RecordingShown(names_[i], filters_)) continue;
        // Each row keeps its index into names_, so RowName still finds the name when filters hide
        // rows.
        rows.push_back({QString::fromStdString(names_[i]), RowIcon(names_[i]), i});
    }
    list_->Model()->AppendRows(std::move(rows));
    // The rows changed, so no row is current or marked.
    currentRow_ = -1;
    list_->SetMarkedRow(-1);
}

void CSetSenDlg::ToggleFilter(int filter) {
    if (filter < 0 || filter >= kSenFilterCount) return;
    // The box's check state becomes the filter, and the list is refilled from names_ without
    // listing the folder again.
    filters_[filter] = filterBoxes_[filter]->GetCheck();
    FillRows();
}

std::string CSetSenDlg::RowName(int row) const {
    // Out-of-range rows and stale indexes give an empty name, which PlayRow ignores.
    if (row < 0 || row >= list_->GetItemCount()) return {};
    const std::uintptr_t index = list_->GetItemData(row);
    return index < names_.size() ? names_[index] : std::string();
}

void CSetSenDlg::SelectRow(int row) {
    // Selects, focuses and scrolls to the row, so the user sees which recording plays next.
    list_->SetSelectedRow(row);
    list_->setCurrentIndex(list_->Model()->index(row, 0));
    list_->scrollTo(list_->Model()->index(row, 0));
    list_->setFocus();
}

void CSetSenDlg::PlayRow(int row) {
    const std::string name = RowName(row);
    if (name.empty()) return;
    // Playing the open row again restarts it from 0 instead of reopening the file.
    if (row == currentRow_ && panel_->opened()) {
        panel_->Seek(0);
        return;
    }
    currentRow_ = row;
    list_->SetMarkedRow(row);
    panel_->Play(name);
}

void CSetSenDlg::OnRecordingEnded() {
    // Recordings play upwards: when row 3 ends, row 2 is selected and played. After row 0, or with
    // no current row, playback stops and nothing is marked.
    if (currentRow_ <= 0) {
        panel_->Play(std::string());
        currentRow_ = -1;
        list_->SetMarkedRow(-1);
        return;
    }
    const int next = currentRow_ - 1;
    SelectRow(next);
    PlayRow(next);
}

void CSetSenDlg::BrowseFolder() {
    // An empty result, from a cancelled picker or from no picker, keeps the folder.
    const QString chosen =
        pickFolder_ ? pickFolder_(this, QString::fromStdString(folder_.string())) : QString();
    if (!chosen.isEmpty()) ListFolder(chosen.toStdString());
}

}  // namespace kx

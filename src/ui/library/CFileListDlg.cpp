/*
 * Shows the recordings of the record folder and starts their playback. Scan reads the folder into
 * list_, and Fill keeps the entries that pass filter_ as rows_. It rebuilds the day map with each
 * row's index and sends that map to the timeline. Row numbers are the same in rows_, in the list
 * control and in the day map, so a row number from a click, a key or a menu command finds its
 * entry through EntryAt. Play requests are posted to the view. While a job thread runs, Scan and
 * Fill leave list_ and rows_ alone.
 */
#include "ui/library/CFileListDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "library/FolderScan.h"
#include "library/RecordingName.h"
#include "platform/qt/PostMsg.h"
#include "ui/PlayRequestEvent.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/CKvnMenu.h"
#include "ui/skin/CKvnToolTip.h"
#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

// Horizontal pixel gap between neighbouring filter buttons in resizeEvent; kPathInset pads the
// path text inside its box on the left and right.
constexpr int kFilterGap = 3;
constexpr int kPathInset = 4;
// The hover tooltip of a row sits this far right of the row and below its top.
constexpr int kToolTipRight = 3;
constexpr int kToolTipBelow = 54;
// Number of context menu items; it must match the SetItem calls for indexes 0 to 2 in the
// constructor.
constexpr int kMenuItems = 3;

// One filter button's skin image and tooltip text key; kFilterLooks is indexed by filter number,
// so its order must follow kFilterFront through kFilterManual.
struct FilterLook {
    int image;
    const char* toolTip;
};
// Front, rear, normal, event, parking, manual.
constexpr FilterLook kFilterLooks[kFilterCount] = {
    {skin::kBtnFilterFront, "front"},       {skin::kBtnFilterRear, "rear"},
    {skin::kBtnFilterNormal, "w_normal"},   {skin::kBtnFilterEvent, "w_event"},
    {skin::kBtnFilterParking, "w_parking"}, {skin::kBtnFilterManual, "manual"},
};

// Looks up a text key in the tooltip section of the language table.
QString Tip(const char* key) {
    return QString::fromStdString(Text(key, kSectionTooltip));
}

// Whether partner's name has `letter` where name has its camera letter, and both agree before
// it: the rear (or front) file of the same two-camera recording.
bool IsPartner(const FileEntry& entry, std::size_t letterIndex, const FileEntry* partner,
               char letter) {
    // A null partner (a row past either end) or one that is not MP4 is never a partner.
    if (!partner || partner->scheme != kSchemeMp4) return false;
    const std::size_t fromEnd = entry.name.size() - letterIndex;
    if (partner->name.size() != entry.name.size()) return false;
    // Because both names have the same length, at equals letterIndex: a 20-character name with its
    // letter at 15 gives fromEnd 5 and at 15.
    const std::size_t at = partner->name.size() - fromEnd;
    return partner->name[at] == letter &&
           partner->name.compare(0, at, entry.name, 0, letterIndex) == 0;
}

}  // namespace

// Callbacks that use real dialogs; SetAsk can replace them, and ChooseFolder does nothing when
// folder is empty.
FileListAsk FileListAsk::Interactive() {
    FileListAsk ask;
    ask.folder = [](QWidget* parent,
                    const std::filesystem::path& start) -> std::optional<std::filesystem::path> {
        QString chosen = QFileDialog::getExistingDirectory(parent, QString(),
                                                           QString::fromStdString(start.string()));
        // An empty result means the user closed the picker without choosing, so no folder is
        // returned.
        if (chosen.isEmpty()) return std::nullopt;
        return std::filesystem::path(chosen.toStdString());
    };
    // True only when the question box returns OK.
    ask.confirm = [](QWidget* parent, const QString& text) {
        return KvnMessageBox(text, kMsgBoxQuestion, parent) == kMsgBoxOk;
    };
    ask.tell = [](QWidget* parent, const QString& text, int style) {
        KvnMessageBox(text, style, parent);
    };
    return ask;
}

CFileListDlg::CFileListDlg(ViewerSettings& settings, QObject* view, PlayChangeState* playChange,
                           int scale, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      view_(view),
      playChange_(playChange),
      ask_(FileListAsk::Interactive()),
      scale_(scale) {
    setObjectName(QStringLiteral("CFileListDlg"));
    setAccessibleName(QStringLiteral("CFileListDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);

    for (int i = 0; i < kFilterCount; ++i) {
        auto* button = new CKvnImgBut(this);
        button->SetImage(kFilterLooks[i].image);
        button->SetCheck(true);
        button->SetToolTipText(Tip(kFilterLooks[i].toolTip));
        button->setFocusPolicy(Qt::TabFocus);
        // toggled can come from a click or from SetFilter's setChecked, and both end in SetFilter.
        // The null check skips signals that arrive before the button is stored two lines below.
        connect(button, &QAbstractButton::toggled, this, [this, i](bool on) {
            if (filters_[i] && i != kFilterManual) SetFilter(i, on);
        });
        filters_[static_cast<std::size_t>(i)] = button;
    }
    // resizeEvent skips hidden buttons, so the manual button takes no space, and its filter stays
    // as constructed.
    filters_[kFilterManual]->hide();  // manual recordings are always listed

    folder_ = new CKvnImgBut(this);
    folder_->SetImages(skin::kBtnFolder);
    folder_->SetToolTipText(Tip("folder"));
    connect(folder_, &QAbstractButton::clicked, this, &CFileListDlg::ChooseFolder);

    // Notices from this control arrive in event() under kFileListControlId and refresh the job
    // buttons.
    listCtrl_ = new CKvnListCtrl(this, kFileListControlId, this);
    listCtrl_->setObjectName(QStringLiteral("FileList"));
    listCtrl_->InsertColumn(0, QString(), Qt::AlignLeft, 100);
    listCtrl_->SetCheckBoxes(true);
    listCtrl_->SetHoverNotify(true);
    // Keys reach the control itself, but mouse double-clicks arrive at its viewport, so
    // eventFilter watches both.
    listCtrl_->installEventFilter(this);
    listCtrl_->viewport()->installEventFilter(this);

    // Menu command ids start at CommandListExport; picks come back as Msg::MenuCommand and go
    // through OnMenuCommand.
    menu_ = new CKvnMenu(this, kMenuItems, static_cast<int>(Msg::CommandListExport), this);
    menu_->SetItem(0, Tip("export"), skin::kListMenuExport);
    menu_->SetItem(1, Tip("copy_to"), skin::kListMenuCopy);
    menu_->SetItem(2, Tip("delete"), skin::kListMenuDelete);
    listCtrl_->SetContextMenu(menu_);
    toolTip_ = new CKvnToolTip(this);

    copy_ = new CKvnTextBut(this);
    copy_->SetText(Tip("copy_to"), skin::kBtnCopyTo);
    delete_ = new CKvnTextBut(this);
    delete_->SetText(Tip("delete"), skin::kBtnDelete);
    connect(copy_, &QAbstractButton::clicked, this, &CFileListDlg::CopyChecked);
    connect(delete_, &QAbstractButton::clicked, this, &CFileListDlg::DeleteChecked);

    // Scanned last, after every child exists, because Scan fills the list control and sets the
    // path text.
    Scan();
}

CFileListDlg::~CFileListDlg() {
    // Rows point at entries: they go first.
    listCtrl_->DeleteAllItems();
    rows_.clear();
}

void CFileListDlg::SetTimeline(DayMapReceiver* timeline) {
    timeline_ = timeline;
    // A timeline set after a fill gets the current map at once; later fills send it theirs.
    if (timeline_ && dayMap_) timeline_->SetDayMap(dayMap_->head(), true);
}

// ---- scan and fill ----

QString CFileListDlg::HeaderText() const {
    // For example, a total_ of 42 gives "Total ( 42 )".
    return QString::asprintf("Total ( %d )", total_);
}

void CFileListDlg::Scan() {
    // The job thread works on list_, so the rescan is only recorded here and nothing is freed.
    if (jobRunning_) {
        rescanAfterJob_ = true;
        return;
    }
    // The player may hold an entry of the list that the scan frees.
    if (playingCamera_ != 0) StopPlayback();
    // Rows and list items point into list_, so they are cleared before ScanFolder replaces its
    // entries.
    listCtrl_->DeleteAllItems();
    rows_.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ScanResult result = ScanFolder(list_, settings_.recordFolder());
    QApplication::restoreOverrideCursor();
    total_ = result.count;
    listCtrl_->SetColumnTitle(0, HeaderText());
    listCtrl_->setAccessibleName(HeaderText());
    // The date filter is cleared before Fill, so a new folder shows every date.
    filter_.date = 0;
    Fill();
    dates_ = std::move(result.dates);
    emit recordingDatesChanged();
    UpdatePathText();
}

// Fill is the one place that rebuilds rows_ and the day map. It resets the playing row, the cached
// day and hour, and the busy state, because old row numbers mean nothing in the new list.
void CFileListDlg::Fill() {
    if (jobRunning_) return;
    if (playingCamera_ != 0) StopPlayback();
    // A new map for each fill; the old one is freed here, and the timeline receives the new head
    // at the end.
    dayMap_ = std::make_unique<DayMap>();
    listCtrl_->setUpdatesEnabled(false);
    listCtrl_->DeleteAllItems();
    rows_.clear();
    playingRow_ = -1;
    playingCamera_ = 0;
    currentDay_ = 0;
    currentHour_ = -1;
    if (playChange_) playChange_->SetBusy(false);

    std::vector<KvnListModel::NewRow> rows;
    for (FileEntry* entry = list_.head(); entry; entry = entry->next) {
        if (!filter_.Passes(*entry)) continue;
        // This index is the entry's row in the control and in rows_, and Add stores it in the day
        // map.
        const auto index = static_cast<std::uint32_t>(rows_.size());
        rows.push_back({QString::fromStdString(DisplayName(entry->name, entry->scheme)),
                        entry->kindCode + skin::kListIconOffset,
                        reinterpret_cast<std::uintptr_t>(entry)});
        rows_.push_back(entry);
        dayMap_->Add(*entry, index);
    }
    listCtrl_->Model()->AppendRows(std::move(rows));
    listCtrl_->setUpdatesEnabled(true);
    listCtrl_->viewport()->update();
    if (timeline_) timeline_->SetDayMap(dayMap_->head(), true);
    UpdateJobButtons();
}

void CFileListDlg::SetDateFilter(std::int32_t date) {
    if (date == filter_.date) return;
    filter_.date = date;
    Fill();
}

void CFileListDlg::SetFilter(int which, bool on) {
    if (which < 0 || which >= kFilterCount || which == kFilterManual) return;
    CKvnImgBut* button = filters_[static_cast<std::size_t>(which)];
    // When the button differs, setChecked emits toggled, which calls back in with the same state;
    // that nested call updates the filter and refills, so this call returns to avoid doing it
    // twice.
    if (button->isChecked() != on) {
        button->setChecked(on);  // toggled() comes back here
        return;
    }
    // kFilterCount - 4 is 2, so buttons 0 and 1 set cameras[0..1] and buttons 2 to 4 set
    // kinds[0..2]; for example, button 3 (event) sets kinds[1].
    if (which < kFilterCount - 4)
        filter_.cameras[static_cast<std::size_t>(which)] = on;
    else
        filter_.kinds[static_cast<std::size_t>(which - 2)] = on;
    Fill();
}

bool CFileListDlg::FilterOn(int which) const {
    // For the hidden manual button this returns its check state.
    if (which < 0 || which >= kFilterCount) return false;
    return filters_[static_cast<std::size_t>(which)]->isChecked();
}

void CFileListDlg::ChooseFolder() {
    if (!ask_.folder) return;
    std::optional<std::filesystem::path> chosen = ask_.folder(this, settings_.recordFolder());
    if (!chosen) return;
    // The chosen folder becomes both the record folder and the browse folder before the rescan.
    settings_.SetRecordFolder(*chosen);
    settings_.SetBrowseFolder(*chosen);
    Scan();
}

// ---- playing ----

FileEntry* CFileListDlg::EntryAt(int row) const {
    // Out-of-range rows, including -1 for no current row, give null; ActivateRow, PlayRow and the
    // menu commands rely on this.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return rows_[static_cast<std::size_t>(row)];
}

char CFileListDlg::CameraLetterOf(const FileEntry& entry) const {
    return CameraLetter(entry.name);
}

FileEntry* CFileListDlg::FindListed(const FileEntry& copy) const {
    // Searches all of list_, not only the filtered rows, and matches on name and extension.
    for (FileEntry* entry = list_.head(); entry; entry = entry->next)
        if (entry->name == copy.name && entry->extension == copy.extension) return entry;
    return nullptr;
}

void CFileListDlg::StopPlayback() {
    // Handled at once: playback of a row about to be deleted ends before the file goes.
    SendPlayRequest(view_, PlayRequest::Close(false));
    ForgetPlayingRow();
}

void CFileListDlg::SetPlayingRow(int row) {
    playingRow_ = row;
    listCtrl_->SetMarkedRow(row);
}

void CFileListDlg::ForgetPlayingRow() {
    playingCamera_ = 0;
    SetPlayingRow(-1);
}

void CFileListDlg::ActivateRow(int row) {
    FileEntry* entry = EntryAt(row);
    // While a play change is busy, activations are dropped; Fill clears the busy flag again.
    if (!entry || (playChange_ && playChange_->busy())) return;
    if (playChange_) {
        playChange_->RaiseWait();
        playChange_->SetBusy(true);
    }
    // Activating the playing row restarts it without a new play request or minute refill.
    if (row == playingRow_) {
        PostPlayRequest(view_, PlayRequest::Restart());
        return;
    }
    SetPlayingRow(row);
    RequestPlay(row, 0);
}

void CFileListDlg::PlayRow(int row, std::int32_t startTime, bool continuing) {
    if (!EntryAt(row)) return;
    SetPlayingRow(row);
    listCtrl_->scrollTo(listCtrl_->Model()->index(row, 0));
    RequestPlay(row, startTime, continuing);
}

void CFileListDlg::RequestPlay(int row, std::int32_t startTime, bool continuing) {
    // Precondition: row is valid, because the entry is dereferenced unchecked; ActivateRow and
    // PlayRow check it first.
    FileEntry& entry = *EntryAt(row);
    bool withRear = false;
    if (entry.scheme == kSchemeMp4) {
        std::optional<std::size_t> at = CameraLetterIndex(entry.name);
        const char letter = at ? entry.name[*at] : '\0';
        // With picture-in-picture on, a front row plays with its rear when the row below is its
        // 'R' partner, and a rear row looks above for its 'F' partner.
        if (at && settings_.videoPip()) {
            if (letter == 'F') withRear = IsPartner(entry, *at, EntryAt(row + 1), 'R');
            if (letter == 'R') withRear = IsPartner(entry, *at, EntryAt(row - 1), 'F');
        }
        // Any other letter, or no letter, is treated as 'N', so PlayNext does not filter by
        // camera.
        playingCamera_ = letter == 'F' || letter == 'R' ? letter : 'N';
    } else {
        playingCamera_ = 'N';
        // For other schemes, the fourth character of the name being '1' decides whether the rear
        // camera plays.
        withRear = entry.name.size() > 3 && entry.name[3] == '1';
    }
    // time is hhmmss, so 143025 / 10000 gives hour 14.
    FillMinutes(entry.date, entry.time / 10000);
    PostPlayRequest(view_, PlayRequest::Play(entry, {withRear, startTime, continuing}));
}

void CFileListDlg::FillMinutes(std::int32_t date, int hour) {
    // The last day and hour filled are cached; Fill resets the cache to 0 and -1.
    if (date == currentDay_ && hour == currentHour_) return;
    if (!dayMap_) return;
    // A date with no day in the map leaves the cache alone, so a later call tries again.
    if (DayEntry* day = dayMap_->Find(date)) {
        dayMap_->FillMinutes(*day, hour, rows_, settings_.recordFolder());
        currentDay_ = date;
        currentHour_ = hour;
    }
}

bool CFileListDlg::PlayNext() {
    if (playingRow_ < 0 || playingRow_ >= static_cast<int>(rows_.size())) return false;
    // Newest first: the next recording in time is the row above.
    for (int row = playingRow_ - 1; row >= 0; --row) {
        // For example, if row 5 plays front, row 4 (rear) is skipped and row 3 (front) plays;
        // camera 'N' takes row 4.
        if (playingCamera_ != 'N' &&
            CameraLetterOf(*rows_[static_cast<std::size_t>(row)]) != playingCamera_)
            continue;
        PlayRow(row, 0, /*continuing=*/true);
        return true;
    }
    return false;
}

void CFileListDlg::MarkEntry(const FileEntry& entry) {
    if (!dayMap_) return;
    // The entry's position in rows_ is its day map index; entries filtered out of the rows are
    // ignored.
    auto found = std::find(rows_.begin(), rows_.end(), &entry);
    if (found == rows_.end()) return;
    dayMap_->MarkEntry(entry, static_cast<std::uint32_t>(found - rows_.begin()));
}

// ---- messages, keys and mouse ----

void CFileListDlg::OnMenuCommand(std::intptr_t row, std::intptr_t command) {
    switch (static_cast<Msg>(command)) {
        case Msg::CommandListExport:
            if (FileEntry* entry = EntryAt(static_cast<int>(row))) emit exportRequested(entry);
            break;
        case Msg::CommandListCopy:
            CopyRow(static_cast<int>(row));
            break;
        case Msg::CommandListDelete:
            DeleteRow(static_cast<int>(row));
            break;
        case Msg::CommandListHover:
            ShowRowToolTip(static_cast<int>(row));
            break;
        default:
            break;
    }
}

void CFileListDlg::ShowRowToolTip(int row) {
    FileEntry* entry = EntryAt(row);
    // AVI rows show their file name; a recording the player repaired also says so.
    if (!entry || (entry->scheme != kSchemeAvi && !entry->repaired)) {
        toolTip_->Hide();
        return;
    }
    QString text = QString::fromStdString(entry->FileName());
    if (entry->repaired) text += '\n' + Tip("file_repaired");
    // The position is mapped to global coordinates: right of the viewport's width, and
    // kToolTipBelow below the row's top.
    QRect r = listCtrl_->visualRect(listCtrl_->Model()->index(row, 0));
    QPoint at = listCtrl_->viewport()->mapToGlobal(
        QPoint(listCtrl_->viewport()->width() + kToolTipRight, r.top() + kToolTipBelow));
    toolTip_->Show(at.x(), at.y(), text);
}

bool CFileListDlg::event(QEvent* event) {
    if (event->type() != MsgEvent::EventType()) return QWidget::event(event);
    const auto& message = static_cast<const MsgEvent&>(*event);
    // A menu command with lParam 0 is ignored, and every MsgEvent is consumed even when it matches
    // nothing.
    if (message.msg() == static_cast<Msg>(kFileListControlId))
        UpdateJobButtons();
    else if (message.msg() == Msg::MenuCommand && message.lParam() != 0)
        OnMenuCommand(message.wParam(), message.lParam());
    return true;
}

bool CFileListDlg::eventFilter(QObject* watched, QEvent* event) {
    // Every double-click on the viewport is swallowed. Only a left double-click on a row, outside
    // its check box, plays it, so double-clicking a box never starts playback.
    if (watched == listCtrl_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QPoint pos = mouse->position().toPoint();
        int row = listCtrl_->indexAt(pos).row();
        if (mouse->button() == Qt::LeftButton && row >= 0 &&
            !listCtrl_->CheckBoxRect(row).contains(pos))
            ActivateRow(row);
        return true;
    }
    if (watched == listCtrl_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With no current row this is -1; ActivateRow and DeleteRow then find no entry through
        // EntryAt.
        const int current =
            listCtrl_->currentIndex().isValid() ? listCtrl_->currentIndex().row() : -1;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ActivateRow(current);
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            // The Delete key works on the checked rows when there are any, and on the current row
            // otherwise.
            if (AnyChecked())
                DeleteChecked();
            else
                DeleteRow(current);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- layout and painting ----

QRect CFileListDlg::PathBox() const {
    // At scale 1 the box runs from (3, 29) to (width - 22, 51), to the left of the folder button.
    const int s = scale_;
    return QRect(QPoint(3, 23 * s + 6), QPoint(width() - 18 * s - 4, 41 * s + 10));
}

QString CFileListDlg::FolderText() const {
    // Without a card the record folder falls back to a folder of the user's that may not
    // exist: nothing is listed from it, so the box says that no card is there instead.
    const std::filesystem::path& folder = settings_.recordFolder();
    std::error_code error;
    // The error_code overload turns a missing or unreadable folder into false instead of an
    // exception.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return Tip("no_sd_card");
    return QString::fromStdString(folder.string());
}

void CFileListDlg::UpdatePathText() {
    pathText_ = FolderText();
    setAccessibleDescription(pathText_);
    update(PathBox());
}

void CFileListDlg::resizeEvent(QResizeEvent*) {
    const int s = scale_, w = width(), h = height();
    // Filter buttons line up from the right part of the top edge, each at its size hint.
    int x = w - 115 * s - 15;
    for (CKvnImgBut* button : filters_) {
        if (button->isHidden()) continue;
        QSize size = button->sizeHint();
        button->setGeometry(x, 3, size.width(), size.height());
        x += size.width() + kFilterGap;
    }
    QSize folder = folder_->sizeHint();
    folder_->setGeometry(w - folder.width() - 3, 23 * s + 8, folder.width(), folder.height());
    // The list starts below the path box. At scale 1 and height 400 it starts at y 54 and is 319
    // high, ending one pixel above the buttons at y 374.
    listCtrl_->setGeometry(3, 23 * s + 18 * s + 13, w - 6, h - 41 * s - 23 * s - 17);
    // Three 3-pixel margins (left, middle and right) are taken from the width before it is split
    // between the two buttons.
    const int half = (w - 9) / 2;
    copy_->setGeometry(3, h - 23 * s - 3, half, 23 * s);
    delete_->setGeometry(w - 3 - half, h - 23 * s - 3, half, 23 * s);
}

void CFileListDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole widget is filled, which WA_OpaquePaintEvent set in the constructor requires.
    painter.fillRect(rect(), skin::kPanelBackground);
    const QRect box = PathBox();
    painter.fillRect(box, skin::kBoxFill);
    painter.setFont(skin::DialogFont());
    painter.setPen(skin::kLightText);
    const QRect textBox = box.adjusted(kPathInset, 0, -kPathInset, 0);
    const QString& path = pathText_;
    // Middle elision keeps both the start and the end of a long path visible.
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(path, Qt::ElideMiddle, textBox.width()));
}

}  // namespace kx

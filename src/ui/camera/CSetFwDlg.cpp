/*
 * This is the settings frame inside the entry dialog. Build creates five pages for the identified
 * model and labels a tab bar that switches between them; Load reads the card's record and fills
 * the pages in the kTabBasic to kTabWifi range. Save validates the Wi-Fi page, copies each changed
 * page into the shared record and writes only the changed sections, then emits saved or quits.
 * state_ is cleared by Quit and at the start of Save, holds the written section flags after a
 * save, and holds kFrameOpen after a failed write. CanClose compares pages only when state_ is
 * nonzero. Load and Save do nothing before Build.
 */
#include "ui/camera/CSetFwDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTabBar>

#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "camera/CameraConfigFile.h"
#include "camera/CameraPaths.h"
#include "library/CardDiscovery.h"
#include "platform/Trace.h"
#include "platform/WriteFailure.h"
#include "ui/camera/CSetBasicNDlg.h"
#include "ui/camera/CSetEtcDlg.h"
#include "ui/camera/CSetOemDlg.h"
#include "ui/camera/CSetSenseDlg.h"
#include "ui/camera/CSetWifiDlg.h"
#include "ui/camera/SettingsControls.h"
#include "ui/camera/sensitivity/CSetSenDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinPaint.h"

namespace kx {

namespace {

// Both heights are multiplied by the scale in Relayout, TabControlRect and paintEvent.
constexpr int kButtonHeight = 28;  // times the scale
constexpr int kTitleHeight = 24;   // times the scale

// The wait cursor while the card is written.
class WaitCursor {
  public:
    // The override cursor is restored when the object leaves scope, on every way out of the write
    // block.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The message that names why the settings could not be written.
const char* SaveFailureKey(WriteFailure cause) {
    // kOther, and any value not listed, falls through to "unknown_error".
    switch (cause) {
        case WriteFailure::kGone:
            return "save_card_gone";
        case WriteFailure::kProtected:
            return "save_card_protected";
        case WriteFailure::kFull:
            return "save_card_full";
        case WriteFailure::kOther:
            break;
    }
    return "unknown_error";
}

}  // namespace

CSetFwDlg::CSetFwDlg(QObject* owner, ViewerSettings* settings, int scale, QWidget* parent)
    : CKvnFwDlg(parent, Qt::Widget),
      owner_(owner),
      settings_(settings),
      scale_(scale),
      title_(new QLabel(this)),
      tabs_(new QTabBar(this)),
      save_(new CKvnTextBut(this)),
      quit_(new CKvnTextBut(this)),
      defaults_(new CKvnTextBut(this)) {
    // Plain widget flags embed the frame in the entry dialog.
    setWindowFlags(Qt::Widget);  // a child of the entry dialog, not a window of its own
    setObjectName(QStringLiteral("CSetFwDlg"));
    setAccessibleName(QStringLiteral("CSetFwDlg"));
    title_->setObjectName(QStringLiteral("frameTitle"));
    title_->setFont(skin::BoldFont());
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setFocusPolicy(Qt::TabFocus);
    connect(tabs_, &QTabBar::currentChanged, this, &CSetFwDlg::ShowPage);
    connect(save_, &QAbstractButton::clicked, this, &CSetFwDlg::Save);
    connect(quit_, &QAbstractButton::clicked, this, &CSetFwDlg::Quit);
    connect(defaults_, &QAbstractButton::clicked, this, &CSetFwDlg::ResetCurrentPage);
}

std::filesystem::path CSetFwDlg::settingsFile() const {
    return SettingsFilePath(model_.card);
}

void CSetFwDlg::Build(const SettingsIdentity& identity) {
    model_ = identity.descriptor;
    title_->setText(QString::fromStdString(identity.title));
    title_->setAccessibleName(title_->text());

    basic_ = new CSetBasicNDlg(model_, scale_, this);
    sense_ = new CSetSenseDlg(model_, owner_, scale_, this);
    connect(sense_, &CSetSenseDlg::advancedRequested, this, &CSetFwDlg::RunAdvancedSensitivity);
    sense_->SetAdvancedAvailable(true);
    system_ = new CSetEtcDlg(model_, scale_, this);
    wifi_ = new CSetWifiDlg(model_, scale_, this);
    viewer_ = new CSetOemDlg(model_, settings_, scale_, this);
    // The order matches the tab texts below, so a tab index selects its page.
    pages_ = {basic_, sense_, system_, wifi_, viewer_};

    const QString texts[kTabCount] = {
        SettingText("BASIC_SETTING", kSectionLabel),
        SettingText("SENSITIVITY_SETTING", kSectionLabel),
        SettingText("system", kSectionTooltip),
        SettingText("AUTH_SETTING", kSectionLabel),
        QStringLiteral("Viewer"),
    };
    // Blocks currentChanged while tabs are added and selected, so ShowPage does not run mid-build.
    // current_ and the Basic page's visibility are therefore set by hand.
    QSignalBlocker block(tabs_);
    for (const QString& text : texts) tabs_->addTab(text);
    save_->SetText(SettingText("wifi_config_save", kSectionLabel));
    quit_->SetText(SettingText("wifi_config_quit", kSectionLabel));
    defaults_->SetText(SettingText("initsetup", kSectionTooltip));
    for (CKvnSetDlg* page : pages_) page->hide();
    tabs_->setCurrentIndex(kTabBasic);
    current_ = kTabBasic;
    basic_->show();
    Relayout();
}

bool CSetFwDlg::Load() {
    if (!basic_) return false;
    std::optional<CameraConfig> loaded = LoadCameraConfig(settingsFile(), model_.firmwareVersion);
    if (!loaded) return false;
    record_ = *loaded;
    // Every page in the range fills from the same record_, which Save later writes back.
    for (int tab = kTabBasic; tab <= kTabWifi; ++tab) pages_[tab]->Fill(record_);
    loaded_ = true;
    return true;
}

void CSetFwDlg::SelectTab(int tab) {
    if (tab < 0 || tab >= kTabCount || !pages_[tab]) return;
    // setCurrentIndex emits currentChanged only when the index actually changes; the explicit
    // ShowPage also covers selecting the tab that is already current.
    tabs_->setCurrentIndex(tab);  // shows the page through currentChanged
    ShowPage(tab);
}

void CSetFwDlg::ShowPage(int tab) {
    if (tab < 0 || tab >= kTabCount || !pages_[tab]) return;
    // The previous page is hidden unless it is the one being shown again.
    if (pages_[current_] && current_ != tab) pages_[current_]->hide();
    current_ = tab;
    pages_[tab]->show();
    pages_[tab]->setFocus();
}

void CSetFwDlg::ResetCurrentPage() {
    if (pages_[current_]) pages_[current_]->ResetToDefaults();
}

void CSetFwDlg::Save() {
    if (!basic_) return;
    state_ = 0;
    if (!wifi_->Validate()) {
        SelectTab(kTabWifi);
        // The page's message focused the offending field; keep it there.
        if (QWidget* field = wifi_->focusWidget()) field->setFocus();
        return;
    }
    // What the card holds, to go back to when the write fails: the pages then still differ
    // from it, so that the changes are neither lost nor taken for saved.
    const CameraConfig onCard = record_;
    unsigned flags = 0;
    // The Wi-Fi page is copied before the others, outside the wait cursor, and marks its own
    // section flag.
    if (!wifi_->IsUnchanged()) {
        wifi_->CopyToRecord();
        flags |= kSectionWifi;
    }
    bool written = true;
    {
        WaitCursor wait;
        const std::pair<CKvnSetDlg*, unsigned> pages[] = {
            {basic_, kSectionTab1}, {sense_, kSectionTab2}, {system_, kSectionTab3}};
        // Pages without changes are skipped, so their section bits stay clear. If only the System
        // page changed, the write gets just kSectionTab3.
        for (auto [page, flag] : pages) {
            if (!page->IsUnchanged()) {
                page->CopyToRecord();
                flags |= flag;
            }
        }
        // The viewer page is stored on every Save, whether or not anything is written to the card.
        viewer_->StoreSetting();
        state_ = flags;
        if (flags != 0)
            written = SaveCameraConfig(settingsFile(), record_, flags, model_.firmwareVersion);
    }
    if (!written) {
        // The card kept its old file (the write replaces it atomically or not at all); the
        // dialog stays open with the changes so that Save can be pressed again.
        record_ = onCard;
        // A nonzero state makes CanClose compare the pages again, so the dialog cannot be closed
        // with unsaved edits.
        state_ = kFrameOpen;
        ReportSaveFailure();
        return;
    }
    if (flags != 0)
        emit saved();
    else
        Quit();
}

void CSetFwDlg::ReportSaveFailure() {
    const std::filesystem::path file = settingsFile();
    std::error_code error;
    // If the size cannot be read, 0 is passed to the diagnosis.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    const WriteFailure cause = DiagnoseWriteFailure(file, error ? 0 : size);
    Trace("CSetFwDlg::Save", __LINE__, "%s not saved: card %s\n", file.c_str(),
          WriteFailureName(cause));
    ShowSettingsMessage(this, SettingText(SaveFailureKey(cause), kSectionTooltip),
                        kMsgBoxExclamation);
}

void CSetFwDlg::Quit() {
    state_ = 0;
    emit quitRequested();
}

bool CSetFwDlg::CanClose() {
    // With state_ at 0 after Quit or before any Save, closing is allowed without comparing.
    // Otherwise each card page and the viewer page must be unchanged; a missing viewer page counts
    // as unchanged.
    if (state_ == 0) return true;
    for (int tab = kTabBasic; tab <= kTabWifi; ++tab)
        if (pages_[tab] && !pages_[tab]->IsUnchanged()) return false;
    return !viewer_ || viewer_->ViewerUnchanged();
}

QRect CSetFwDlg::TabControlRect() const {
    int s = scale_;
    // For a 548 x 662 frame at scale 1, this is (1, 30) sized 547 x 592, which leaves room for the
    // title row above and the button row below.
    return QRect(1, kTitleHeight * s + 6, width() - 1,
                 height() - kButtonHeight * s - kTitleHeight * s - 18);
}

void CSetFwDlg::Relayout() {
    int s = scale_;
    int w = width();
    int h = height();
    int buttonY = h - kButtonHeight * s - 6;
    // For a width of 548 at scale 1: quit and save are 190 wide, at x 352 and 150, and defaults
    // fills from 6 to 138. All three share one row 6 pixels above the bottom.
    int quitWidth = (w - 36) / 3 + 20;
    int quitX = w - quitWidth - 6;
    int saveX = quitX - 12 - quitWidth;
    quit_->setGeometry(quitX, buttonY, quitWidth, kButtonHeight * s);
    save_->setGeometry(saveX, buttonY, quitWidth, kButtonHeight * s);
    defaults_->setGeometry(6, buttonY, saveX - 18, kButtonHeight * s);
    // The title width is floored at 0, so a narrow frame gives an empty rectangle rather than a
    // negative one.
    title_->setGeometry(6, 3, std::max(0, w - 366 * s - 18), kTitleHeight * s);
    QRect tabControl = TabControlRect();
    tabs_->setGeometry(tabControl.x() + 2, tabControl.y(), tabControl.width() - 4,
                       tabs_->sizeHint().height());
    // At scale 1 the pages start at y 55 and are h - 100 high.
    int pageY = 40 * s + 15;
    for (CKvnSetDlg* page : pages_)
        if (page) page->setGeometry(2, pageY, w - 5, h - 25 * s - pageY - 20);
}

void CSetFwDlg::resizeEvent(QResizeEvent* event) {
    CKvnFwDlg::resizeEvent(event);
    Relayout();
}

void CSetFwDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), skin::kPanelBackground);
    // Before Build only the background is painted, since there is no tab strip yet.
    if (!basic_) return;
    // The tab control's pane, under the tab strip.
    QRect pane = TabControlRect();
    // The pane's outline starts at the bottom of the tab strip, so the tabs sit on its top edge.
    pane.setTop(tabs_->geometry().bottom());
    painter.setPen(skin::kBoxFill);
    painter.drawRect(pane.adjusted(0, 0, -1, -1));
}

std::filesystem::path CSetFwDlg::recordFolder() const {
    // A record folder set in the viewer settings wins; otherwise the path is built under the card
    // root.
    if (settings_ && !settings_->recordFolder().empty()) return settings_->recordFolder();
    return model_.card / kCardFolderName / kRecordFolderName;
}

void CSetFwDlg::RunAdvancedSensitivity(int group, std::array<int, 3> values, int step) {
    CSetSenDlg dialog(group, values, step, kViewerFixedLanguage, recordFolder(), scale_, this);
    // The page takes the dialog's values only when it is accepted; a cancel leaves the page as it
    // was.
    if (dialog.exec() == QDialog::Accepted) sense_->ApplyAdvancedResult(group, dialog.values());
}

}  // namespace kx

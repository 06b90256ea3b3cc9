/*
 * Builds and runs the format dialog for removable cards. The constructor fills in default hooks,
 * reads the device catalog once into devices_, and builds and places the controls from it. A combo
 * index equals an index into devices_. OnOk reloads the catalog, finds the chosen device again,
 * checks it against protected folders, asks for confirmation, runs the format through RunBusy and
 * reports the result. RescanCards then updates the card selection and posts the card change to the
 * view. reject does nothing while the dialog is disabled.
 */
#include "ui/format/CFmtDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <algorithm>

#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "format/DirectOrUDisksDevice.h"
#include "format/FormatFat32.h"
#include "library/CardDiscovery.h"
#include "platform/ProgramPath.h"
#include "platform/Trace.h"
#include "platform/qt/PostMsg.h"
#include "ui/format/FormatTexts.h"
#include "ui/skin/BusyTask.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

using skin::LanguageText;

// Geometry, in units of the display scale.
constexpr int kDialogWidth = 320;
constexpr int kMargin = 16;
constexpr int kRowHeight = 24;
constexpr int kComboHeight = 28;
constexpr int kRowGap = 6;
constexpr int kSectionGap = 12;
constexpr int kButtonGap = 8;
constexpr int kProgressHeight = 6;

// Both buttons take the widest of their two size hints, but never less than this many units.
constexpr int kMinButtonWidth = 84;

// The drive combo with its arrow drawn at the display scale.
class DriveCombo : public QComboBox {
  public:
    DriveCombo(int scale, QWidget* parent) : QComboBox(parent), scale_(scale) {}

  protected:
    // The stylesheet gives the native down-arrow zero size, so the arrow is painted here on top of
    // the default drawing, and the enabled state is passed on.
    void paintEvent(QPaintEvent* event) override {
        QComboBox::paintEvent(event);
        QPainter painter(this);
        skin::DrawDropArrow(painter, rect(), isEnabled(), scale_);
    }

  private:
    int scale_;
};

QString Tip(const char* key) {
    return LanguageText(key, kSectionTooltip);
}

// %1 is the border width, %2 the horizontal padding of four units and %3 the drop-down box width,
// all in scaled pixels; at s=2 this gives a 2px border and 8px padding.
QString ComboStyle(int s) {
    return QStringLiteral(
               "QComboBox { background: rgb(56,56,56); color: rgb(242,242,242);"
               " border: %1px solid rgb(90,90,90); padding: 0 %2px; }"
               "QComboBox:disabled { color: rgb(128,133,137); border-color: rgb(70,70,70); }"
               "QComboBox:focus { border-color: rgb(57,182,196); }"
               "QComboBox::drop-down { border: none; width: %3px; }"
               "QComboBox::down-arrow { image: none; width: 0; height: 0; }"
               "QComboBox QAbstractItemView { background: rgb(30,36,44); color: rgb(242,242,242);"
               " selection-background-color: rgb(44,120,134); }")
        .arg(s)
        .arg(4 * s)
        .arg(skin::kDropArrowBox * s);
}

// Normalisation is lexical only, so the file system is not consulted. An empty path matches
// nothing, so an empty selected card never counts as the formatted device.
bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
    return !a.empty() && !b.empty() && a.lexically_normal() == b.lexically_normal();
}

}  // namespace

CFmtDlg::CFmtDlg(CardDiscovery& cards, ViewerSettings& settings, QObject* view, int scale,
                 QWidget* parent, FmtDlgHooks hooks)
    : QDialog(parent),
      cards_(cards),
      settings_(settings),
      view_(view),
      scale_(scale),
      hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("CFmtDlg"));
    setAccessibleName(QStringLiteral("CFmtDlg"));
    setWindowTitle(Tip("format"));
    // Missing hooks fall back to the real catalog, a device made with MakeFormatDevice(device, 0,
    // nullopt) and the running program's folder, so a test sets only the hooks it replaces.
    if (!hooks_.loadCatalog) hooks_.loadCatalog = format::LoadActiveCatalog;
    if (!hooks_.makeDevice)
        hooks_.makeDevice = [](const format::DeviceDescription& device) {
            return format::MakeFormatDevice(device, 0, std::nullopt);
        };
    if (hooks_.programFolder.empty()) hooks_.programFolder = RunningProgramFolder();

    std::string why;
    // The catalog is read only here for the list. A failure leaves devices_ empty, which
    // BuildControls shows as the no-card state, and only the trace keeps the reason.
    if (auto catalog = hooks_.loadCatalog(why))
        devices_ = format::OfferedDevices(*catalog);
    else
        Trace("CFmtDlg::OnInitDialog", __LINE__, "no device list: %s\n", why.c_str());
    BuildControls();
    PlaceControls();
}

void CFmtDlg::BuildControls() {
    const int s = scale_;
    const QFont font = skin::DialogFont();
    setFont(font);
    auto caption = [this](const QString& text) { return skin::DialogCaption(text, this); };
    driveCaption_ = caption(Tip("sdcard_drive"));
    freeSpace_ = caption(QString());
    freeSpace_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fileSystem_ = caption(Tip("format_fat32"));

    combo_ = new DriveCombo(s, this);
    combo_->setFont(font);
    combo_->setStyleSheet(ComboStyle(s));
    combo_->setAccessibleName(driveCaption_->text());
    driveCaption_->setBuddy(combo_);
    // Items are added in devices_ order, so currentIndex doubles as the index into devices_ in
    // ShowFreeSpace, ConfirmationText and OnOk.
    for (std::size_t i = 0; i < devices_.size(); ++i)
        combo_->addItem(QString::fromStdString(DriveEntryText(devices_[i])), static_cast<int>(i));

    ok_ = new CKvnTextBut(this);
    ok_->SetText(LanguageText("str_yes", kSectionLabel));
    cancel_ = new CKvnTextBut(this);
    cancel_->SetText(LanguageText("str_no", kSectionLabel));
    connect(ok_, &QAbstractButton::clicked, this, &CFmtDlg::OnOk);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);

    // With no device, the combo and OK are disabled and the notice takes the place of the
    // file-system and free-space labels.
    const bool any = !devices_.empty();
    combo_->setEnabled(any);
    ok_->setEnabled(any);
    if (any) combo_->setCurrentIndex(0);
    // Without a card the list stays empty: the dialog says so and what to do, where the
    // file system and the free space stand otherwise.
    notice_ = caption(Tip("format_no_card") + QLatin1Char('\n') + Tip("format_no_card_help"));
    notice_->setWordWrap(true);
    notice_->setAccessibleName(notice_->text());
    notice_->setVisible(!any);
    fileSystem_->setVisible(any);
    freeSpace_->setVisible(any);
    if (!any) {
        combo_->setPlaceholderText(Tip("format_no_card"));
        combo_->setAccessibleDescription(Tip("format_no_card"));
    }
    // Connected before the direct call, so later selections refresh the label; the direct call
    // fills it for index 0.
    connect(combo_, &QComboBox::currentIndexChanged, this, &CFmtDlg::ShowFreeSpace);
    ShowFreeSpace();

    progress_ = new QProgressBar(this);
    // A 0..0 range makes the bar an indeterminate busy indicator. It is shown only while the
    // format runs.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setAccessibleName(Tip("format"));
    progress_->setStyleSheet(
        QStringLiteral("QProgressBar { background: rgb(60,60,60); border: none; }"
                       "QProgressBar::chunk { background: rgb(57,182,196); }"));
    progress_->hide();
}

void CFmtDlg::PlaceControls() {
    const int s = scale_;
    const int width = kDialogWidth * s;
    // A single top-down pass with y as the cursor. At s=1 the caption sits at 12, the combo at 36
    // and the file-system row at 70.
    const int inner = width - 2 * kMargin * s;
    int y = kSectionGap * s;
    driveCaption_->setGeometry(kMargin * s, y, inner, kRowHeight * s);
    y += kRowHeight * s;
    combo_->setGeometry(kMargin * s, y, inner, kComboHeight * s);
    y += (kComboHeight + kRowGap) * s;
    // The free space takes the last third; the file-system text the rest.
    const int freeWidth = inner / 3;
    fileSystem_->setGeometry(kMargin * s, y, inner - freeWidth, kRowHeight * s);
    freeSpace_->setGeometry(kMargin * s + inner - freeWidth, y, freeWidth, kRowHeight * s);
    // The notice shares the file-system row, and when it is visible its wrapped height, at least
    // one row, pushes the buttons down.
    const int noticeHeight = std::max(kRowHeight * s, notice_->heightForWidth(inner));
    notice_->setGeometry(kMargin * s, y, inner, noticeHeight);
    // isVisibleTo is used because this runs from the constructor, before the dialog is shown, when
    // isVisible would still be false.
    y += (notice_->isVisibleTo(this) ? noticeHeight : kRowHeight * s) + 2 * kSectionGap * s;

    const QSize okSize = ok_->sizeHint();
    const QSize cancelSize = cancel_->sizeHint();
    const int buttonWidth = std::max({okSize.width(), cancelSize.width(), kMinButtonWidth * s});
    const int buttonHeight = std::max(okSize.height(), cancelSize.height());
    // The buttons are right-aligned with Cancel outermost and OK one button gap to its left.
    const int cancelX = width - kMargin * s - buttonWidth;
    const int okX = cancelX - kButtonGap * s - buttonWidth;
    ok_->setGeometry(okX, y, buttonWidth, buttonHeight);
    cancel_->setGeometry(cancelX, y, buttonWidth, buttonHeight);
    // The bar is centred vertically on the button row and spans from the left margin to one margin
    // before OK.
    progress_->setGeometry(kMargin * s, y + (buttonHeight - kProgressHeight * s) / 2,
                           okX - 2 * kMargin * s, kProgressHeight * s);
    setFixedSize(width, y + buttonHeight + kSectionGap * s);
}

void CFmtDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), skin::kDialogBackground);
    const int s = scale_;
    painter.setPen(QPen(skin::kDialogRule, s));
    // The rule is placed one section gap above the buttons, so it moves down with them when the
    // notice grows.
    const int rule = ok_->geometry().top() - kSectionGap * s;
    painter.drawLine(kMargin * s, rule, width() - kMargin * s, rule);
}

void CFmtDlg::ShowFreeSpace() {
    if (devices_.empty()) return;  // the notice stands in for the free space
    const int index = combo_->currentIndex();
    // A -1 index, with nothing selected, shows 0.00 GB instead of reading past devices_.
    const std::uint64_t free =
        index >= 0 && index < static_cast<int>(devices_.size()) ? devices_[index].freeBytes : 0;
    const QString text = QString::fromStdString(GigabyteText(free));
    freeSpace_->setText(text);
    freeSpace_->setAccessibleName(text);
    combo_->setAccessibleDescription(combo_->currentText());
}

int CFmtDlg::Message(const QString& text, int style) {
    if (hooks_.message) return hooks_.message(this, text, style);
    return KvnMessageBox(text, style, this);
}

QString CFmtDlg::ConfirmationText() const {
    const int index = combo_->currentIndex();
    // Without a valid selection only the start question is asked. Otherwise the text is, for
    // example, "/media/card CAM (29.72 GB)", then a recordings line when the card holds any, a
    // blank line and the question.
    if (index < 0 || index >= static_cast<int>(devices_.size())) return Tip("format_start");
    const format::DeviceDescription& device = devices_[index];
    QString text = QString::fromStdString(DriveEntryText(device)) + QStringLiteral(" (") +
                   QString::fromStdString(GigabyteText(device.sizeBytes)) + QStringLiteral(")\n");
    if (const int recordings = CountCardRecordings(device); recordings > 0)
        text += Tip("format_recordings").arg(recordings) + QLatin1Char('\n');
    return text + QLatin1Char('\n') + Tip("format_start");
}

void CFmtDlg::OnOk() {
    const int index = combo_->currentIndex();
    if (index < 0 || index >= static_cast<int>(devices_.size())) return;
    // Copied from the list made at opening; only its device name is used to find the device in the
    // fresh catalog.
    const format::DeviceDescription chosen = devices_[index];

    // The list may have changed since the dialog opened: the device is looked up again and
    // checked against the system and program folders before anything is asked.
    std::string why;
    std::optional<format::DeviceCatalog> catalog = hooks_.loadCatalog(why);
    const format::DeviceDescription* current =
        catalog ? format::FindDevice(*catalog, chosen.device) : nullptr;
    // A catalog that does not load, or a device no longer in it, ends with the general failure
    // message; the trace keeps the device and the reason.
    if (!current) {
        Trace("CFmtDlg::OnOK", __LINE__, "%s is gone: %s\n", chosen.device.c_str(), why.c_str());
        Message(Tip("format_fail"), kMsgBoxError);
        return;
    }
    const format::TargetVerdict verdict = format::CheckFormatTarget(
        *catalog, *current, format::ProtectedFolders(hooks_.programFolder));
    // A device that holds a protected folder gets the two-line rejection; any other refusal is
    // traced with its reason and shown as the general failure.
    if (!verdict.allowed) {
        if (verdict.holdsProtectedFolder) {
            Message(Tip("format_reject1") + QLatin1Char('\n') + Tip("format_reject2"),
                    kMsgBoxExclamation);
        } else {
            Trace("CFmtDlg::OnOK", __LINE__, "%s refused: %s\n", chosen.device.c_str(),
                  verdict.reason.c_str());
            Message(Tip("format_fail"), kMsgBoxError);
        }
        return;
    }

    // Only an explicit OK goes on; any other answer leaves the card untouched.
    if (Message(ConfirmationText(), kMsgBoxQuestion) != kMsgBoxOk) return;

    // The fresh description from the reloaded catalog is formatted, not the one from opening.
    const format::DeviceDescription target = *current;
    format::FormatResult result;
    progress_->show();
    // Set before the work starts, so it is true even when the device cannot be opened.
    formatRan_ = true;
    // The lambda writes result through its reference capture, and result is read as soon as
    // RunBusy returns.
    RunBusy(this, [&] {
        std::unique_ptr<format::BlockDevice> device = hooks_.makeDevice(target);
        // When the device cannot be made, only a reason is recorded and FormatFat32 is never
        // called.
        if (!device) {
            result.reason = "the device cannot be opened";
            return;
        }
        result = format::FormatFat32(*device, format::CurrentLocalTime());
    });
    progress_->hide();
    formatOk_ = result.ok;
    if (result.ok) {
        Message(Tip("format_end"), kMsgBoxInformation);
    } else {
        Trace("CFmtDlg::OnOK", __LINE__, "FormatFat32 %s failed: %s%s\n", target.device.c_str(),
              result.reason.c_str(), result.wroteSectors ? " (partly written)" : "");
        Message(Tip("format_fail"), kMsgBoxError);
    }
    // The rescan follows success and failure alike, since a failed format may have written; the
    // dialog then closes as accepted either way.
    RescanCards(target);
    accept();
}

// If the formatted device was not the selected card and cards are still found, nothing changes and
// nothing is posted. If it was selected and cards remain, the first card found is selected. If no
// card is found, the selection and the record folder are cleared. In the last two cases the view
// gets CardChanged with the form SearchCards reported.
void CFmtDlg::RescanCards(const format::DeviceDescription& formatted) {
    int form = kCardFormNone;
    const bool found = cards_.SearchCards(form);
    bool wasCurrent = false;
    for (const std::filesystem::path& root : formatted.mountPoints)
        wasCurrent = wasCurrent || SamePath(root, cards_.selectedCard());
    if (!wasCurrent && found) return;
    if (wasCurrent && found) {
        cards_.SetSelectedCard(cards_.cards().front());
    } else {
        cards_.SetSelectedCard({});
        settings_.SetRecordFolder({});
    }
    postMsg(view_, Msg::CardChanged, kCardActionSelectFolder, form);
}

void CFmtDlg::reject() {
    // A close request while the dialog is disabled is dropped, not deferred.
    if (isEnabled()) QDialog::reject();
}

}  // namespace kx

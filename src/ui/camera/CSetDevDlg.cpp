/*
 * Hosts one CSetFwDlg frame, inset by a fixed margin, and defers identification to a single-shot
 * timer so the dialog appears before any card access. When the timer fires, Identify builds the
 * frame's pages from the detected identity, strips a byte-order mark from the settings file and
 * loads it; the frame is shown only if all of that succeeds. The frame's saved and quitRequested
 * signals close the dialog through queued connections, and reject asks the frame before closing.
 * SettingsStyleSheet builds the scaled stylesheet that the dialog applies.
 */
#include "ui/camera/CSetDevDlg.h"

#include <QResizeEvent>

#include "base/LanguageTable.h"
#include "camera/CameraConfigFile.h"
#include "camera/CameraIdentification.h"
#include "camera/CameraPaths.h"
#include "ui/camera/CSetFwDlg.h"
#include "ui/camera/SettingsControls.h"
#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinPaint.h"

namespace kx {

namespace {
// Unscaled pixel gap on each side between the dialog's edge and the frame. Both the constructor
// and resizeEvent use it, so the inset stays the same: a 560 x 674 dialog at scale 1 holds a 548 x
// 662 frame at (6, 6).
constexpr int kFrameMargin = 6;
}

CSetDevDlg::CSetDevDlg(QWidget* owner, const std::filesystem::path& card, ViewerSettings* settings,
                       int scale)
    : QDialog(owner), card_(card), scale_(scale) {
    setObjectName(QStringLiteral("CSetDevDlg"));
    setAccessibleName(QStringLiteral("CSetDevDlg"));
    setWindowTitle(SettingText("setup", kSectionLabel));
    setFont(skin::DialogFont());  // every label and field of the pages inherits it
    setStyleSheet(SettingsStyleSheet(scale));
    setAttribute(Qt::WA_StyledBackground);
    // The minimum and maximum widths are equal, so only the height can change. At scale 2 the
    // dialog opens 1120 x 1348 and can shrink to 712 high.
    resize(kSetDevWidth * scale, kSetDevHeight * scale);
    setMinimumSize(kSetDevWidth * scale, kSetDevMinHeight * scale);
    setMaximumWidth(kSetDevWidth * scale);

    // The frame gets the requesting owner, which the Sensitivity page uses, and this dialog as its
    // parent. It stays hidden until Identify succeeds.
    frame_ = new CSetFwDlg(owner, settings, scale, this);
    frame_->setGeometry(kFrameMargin, kFrameMargin, width() - 2 * kFrameMargin,
                        height() - 2 * kFrameMargin);
    frame_->hide();
    // Queued, so accept runs only after the frame's Save has returned to the event loop, not while
    // Save is still on the stack.
    connect(frame_, &CSetFwDlg::saved, this, &QDialog::accept, Qt::QueuedConnection);
    // Goes through this class's reject override, so CanClose is consulted. Quit clears the frame's
    // state first, so a quit request passes.
    connect(frame_, &CSetFwDlg::quitRequested, this, &CSetDevDlg::reject, Qt::QueuedConnection);

    timer_.setSingleShot(true);
    timer_.setInterval(kIdentifyDelayMs);
    connect(&timer_, &QTimer::timeout, this, &CSetDevDlg::Identify);
    // Without a card no identification is scheduled, and the frame stays hidden.
    if (!card_.empty()) timer_.start();
}

bool CSetDevDlg::Identify() {
    // Also cancels the pending timeout when Identify is called directly before it fires.
    timer_.stop();
    // Later calls do no new work; they report whether the first call ended with the frame shown.
    if (identified_) return frame_->isVisible();  // runs once per opening
    identified_ = true;
    std::optional<SettingsIdentity> identity = IdentifySettings(card_);
    bool loaded = false;
    if (identity) {
        frame_->Build(*identity);
        // Build has to come first because Load returns false before the pages exist. The && means
        // Load runs only if the mark strip succeeded.
        loaded = StripByteOrderMark(SettingsFilePath(card_)) && frame_->Load();
    }
    // Covers a missing identity, a failed strip and a failed load alike. The frame stays hidden
    // and the dialog stays open behind the message.
    if (!loaded) {
        ShowSettingsMessage(this, SettingText("fw_version_invalid", kSectionTooltip),
                            kMsgBoxExclamation);
        return false;
    }
    frame_->show();
    return true;
}

// Reached by Escape and by the frame's quit request. While the frame reports pending changes, the
// user gets a message and the dialog stays open.
void CSetDevDlg::reject() {
    if (frame_->CanClose()) {
        QDialog::reject();
        return;
    }
    ShowSettingsMessage(this, SettingText("wifi_config_checking_needed", kSectionMessage),
                        kMsgBoxExclamation);
}

void CSetDevDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Uses the new size from the event, so the frame follows every resize with the same margin.
    frame_->setGeometry(kFrameMargin, kFrameMargin, event->size().width() - 2 * kFrameMargin,
                        event->size().height() - 2 * kFrameMargin);
}

QString SettingsStyleSheet(int s) {
    // Every length in the sheet is multiplied by the scale; at scale 2, px(3) yields "6px".
    auto px = [s](int value) { return QString::number(value * s) + QStringLiteral("px"); };
    // The interface font of the viewer for every control; style sheets do not pass a parent's
    // font on to every kind of child.
    // Every family of it, in order: the later ones supply the glyphs the first lacks (the
    // Japanese shapes), as they do in the main window.
    QFont font = skin::DialogFont();
    // A font defined in points has no pixel size (Qt reports -1), so 13 pixels per scale unit is
    // used instead.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : 13 * s;
    QStringList families;
    for (const QString& family : font.families()) families << QStringLiteral("\"%1\"").arg(family);
    // Fallback for a font whose families() list is empty: its single family name is used.
    if (families.isEmpty()) families << QStringLiteral("\"%1\"").arg(font.family());
    QString fontRule = QStringLiteral(
                           "* { font-family: %1; font-size: %2px; }"
                           "QLabel#groupTitle, QLabel#frameTitle { font-weight: bold; }")
                           .arg(families.join(QStringLiteral(", ")))
                           .arg(pixels);
    // fontRule has already had its placeholders filled and stays outside the later arg calls, so
    // font family names are never rewritten. In the main sheet, the first arg call fills %1 to %11
    // with its eleven values in order. The second call then fills %12, the tab's minimum height,
    // and %13, the drop-down button width.
    return fontRule +
           QStringLiteral(
               "QDialog#CSetDevDlg, QDialog#CSetFwDlg { background: rgb(5,10,16); }"
               "QWidget#pageBody { background: rgb(5,10,16); }"
               "QLabel { color: rgb(242,242,242); }"
               "QLabel:disabled { color: rgb(128,133,137); }"
               "QLabel#hint { color: rgb(160,165,170); }"
               "QLabel#frameTitle { color: rgb(57,182,196); }"
               "QFrame#settingsGroup { background: rgb(18,24,32); border: 1px solid rgb(56,56,56);"
               " border-radius: %1; }"
               "QFrame#settingsGroup QLabel { background: transparent; border: none; }"
               "QComboBox, QLineEdit, QDateEdit, QTimeEdit { background: rgb(56,56,56);"
               " color: rgb(242,242,242); border: 1px solid rgb(90,96,104); border-radius: %2;"
               " padding: %2 %3; min-height: %4; }"
               "QComboBox:disabled, QLineEdit:disabled, QDateEdit:disabled, QTimeEdit:disabled {"
               " color: rgb(128,133,137); background: rgb(34,36,40); }"
               "QComboBox:focus, QLineEdit:focus, QDateEdit:focus, QTimeEdit:focus {"
               " border: 1px solid rgb(57,182,196); }"
               "QComboBox QAbstractItemView { background: rgb(30,36,44); color: rgb(242,242,242);"
               " selection-background-color: rgb(44,120,134); }"
               "QComboBox::drop-down { border: none; width: %13; }"
               "QComboBox::down-arrow { image: none; width: 0; height: 0; }"
               "QDateEdit::drop-down { border: none; width: %13; }"
               "QDateEdit::down-arrow, QTimeEdit::up-arrow, QTimeEdit::down-arrow {"
               " image: none; width: 0; height: 0; }"
               "QTimeEdit::up-button, QTimeEdit::down-button { border: none; width: %13; }"
               "QLineEdit { lineedit-password-character: 9679; }"
               "QSlider::groove:horizontal { height: %2; background: rgb(56,56,56);"
               " border-radius: %5; }"
               "QSlider::sub-page:horizontal { background: rgb(57,182,196); border-radius: %5; }"
               "QSlider::handle:horizontal { background: rgb(242,242,242); width: %6;"
               " margin: -%7 0; border-radius: %8; }"
               "QSlider::handle:horizontal:focus { background: rgb(57,182,196); }"
               "QTabBar::tab { background: rgb(56,56,56); color: rgb(242,242,242);"
               " padding: %5 %9; margin-right: %5; border-top-left-radius: %2;"
               " border-top-right-radius: %2; min-height: %12; }"
               "QTabBar::tab:selected { background: rgb(57,182,196); color: rgb(5,10,16); }"
               "QTabBar::tab:hover:!selected { background: rgb(44,120,134); }"
               "QScrollBar:vertical { background: rgb(18,24,32); width: %11; }"
               "QScrollBar::handle:vertical { background: rgb(90,96,104); min-height: %10;"
               " border-radius: %5; }"
               "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
               .arg(px(4), px(3), px(6), px(18), px(2), px(14), px(6), px(7), px(12), px(20),
                    px(10))
               .arg(px(14), px(skin::kDropArrowBox));
}

}  // namespace kx

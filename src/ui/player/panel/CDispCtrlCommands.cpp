// The player panel's commands: the strip's buttons, the speed menu and the half-speed overlay
// (one speed state), and capturing and printing the pictures shown.
#include <QApplication>
#include <QPrinter>

#include "base/LanguageTable.h"
#include "platform/Trace.h"
#include "platform/qt/UserFolders.h"
#include "ui/PlayRequestEvent.h"
#include "ui/player/panel/CDispCtrlDlg.h"
#include "ui/player/panel/FrameOutput.h"
#include "ui/player/panel/PanelStrip.h"
#include "ui/player/view/CDispWnd.h"
#include "ui/skin/CDispBut.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnMenu.h"
#include "ui/skin/CKvnTimeBar.h"

namespace kx {

using namespace panel_strip;

// ---- commands ----

namespace {

// While a transport command runs (a pause or a step can wait for the decoder) the mouse belongs
// to the panel and the wait cursor shows; both are given back however the command ends.
class TransportCapture {
  public:
    // The grab is skipped when the panel is hidden or another widget already holds the mouse.
    // grabbed_ records whether the grab was taken, so the destructor releases only its own grab.
    explicit TransportCapture(QWidget* panel) : panel_(panel) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (panel_->isVisible() && QWidget::mouseGrabber() == nullptr) {
            panel_->grabMouse();
            grabbed_ = true;
        }
    }
    // The release also checks the current grabber, so a grab taken over meanwhile is left alone;
    // the override cursor is always popped, matching the push in the constructor.
    ~TransportCapture() {
        if (grabbed_ && QWidget::mouseGrabber() == panel_) panel_->releaseMouse();
        QApplication::restoreOverrideCursor();
    }
    // A copy would pop the cursor a second time.
    TransportCapture(const TransportCapture&) = delete;
    TransportCapture& operator=(const TransportCapture&) = delete;

  private:
    QWidget* panel_;
    bool grabbed_ = false;
};

}  // namespace

// Runs stop, play/pause and the two frame steps with the capture held for the whole call; any
// other id does nothing.
void CDispCtrlDlg::RunTransport(int id) {
    const TransportCapture capture(this);
    switch (static_cast<Msg>(id)) {
        case Msg::CommandStop:
            PostPlayRequest(view_.data(), PlayRequest::Close(true));
            break;
        case Msg::CommandPlayPause:
            TogglePlay(true);
            break;
        case Msg::CommandNextFrame:
            StepFrame(false);
            break;
        case Msg::CommandPrevFrame:
            StepFrame(true);
            break;
        default:
            break;
    }
}

// Sends the flip bits to the player. When not playing but already started, the shown frames are
// redrawn at once (the rear only when present), since no new frame would show the change.
void CDispCtrlDlg::ApplyFlip() {
    player_->player().SetFlip(flip_);
    if (!playing_ && started_) {
        player_->channel().DrawFrame(flip_, true);
        if (rearPresent_) player_->rearChannel().DrawFrame(flip_, true);
    }
}

void CDispCtrlDlg::OnCommand(int id) {
    switch (static_cast<Msg>(id)) {
        case Msg::CommandFullScreen:
            fullScreen_ = !fullScreen_;
            UpdateFullScreenButton();
            postMsg(view_.data(), Msg::FullView, 0, 0);
            break;
        case Msg::CommandFlipUpDown:
            // flip_ holds two bits, 1 for up-down and 2 for left-right, so both can be on at once
            // (3).
            flip_ ^= 1;
            ApplyFlip();
            break;
        case Msg::CommandFlipLeftRight:
            flip_ ^= 2;
            ApplyFlip();
            break;
        case Msg::CommandStretch:
            stretched_ = !stretched_;
            UpdateStretchButton();
            Relayout();
            break;
        case Msg::CommandSwapFrontRear:
            SetSwapped(!swapped_);
            break;
        case Msg::CommandCapture:
            Capture(0);
            if (rearPresent_) Capture(1);
            break;
        case Msg::CommandPrint:
            Print(0);
            if (rearPresent_) Print(1);
            break;
        case Msg::CommandScreenMode:
            // Cycles pipPosition_ through 0 to kPipPositions - 1, wrapping from the last back to
            // 0.
            pipPosition_ = (pipPosition_ + 1) % kPipPositions;
            player_->SetPip(pipPosition_);
            break;
        case Msg::CommandSpeedMenu:
            OpenSpeedMenu();
            break;
        case Msg::CommandStop:
        case Msg::CommandPlayPause:
        case Msg::CommandNextFrame:
        case Msg::CommandPrevFrame:
            RunTransport(id);
            break;
        default:
            break;
    }
}

void CDispCtrlDlg::OpenSpeedMenu() {
    // Four rows of kMenuItemHeight at scale plus 4 pixels each; e.g. 20 at scale 2 gives 4 * 44 =
    // 176.
    const int menuHeight = 4 * (kMenuItemHeight * scale_ + 4);
    QPoint below = speedButton_->mapToGlobal(QPoint(0, speedButton_->height()));
    const QWidget* frame = window();
    const QRect frameRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    // The menu opens below the button unless it would run past the window's bottom edge; then it
    // opens above, with its bottom meeting the button's top.
    if (below.y() + menuHeight > frameRect.bottom() + 1)
        below = speedButton_->mapToGlobal(QPoint(0, -menuHeight));
    speedMenu_->Show(below);
}

// Keeps the player, the button's label and the half-speed overlay on one speed; the overlay is lit
// only for kSlowSpeed.
void CDispCtrlDlg::SetSpeedIndex(int index) {
    speedIndex_ = index;
    player_->SetSpeed(index);
    // The strip's layout owns the button's place; a new text must not widen it.
    KeepPlace(speedButton_,
              [&] { speedButton_->SetText(QString::fromLatin1(kSpeedLabels[index])); });
    slowMotion_->SetState(index == kSlowSpeed);
}

void CDispCtrlDlg::OnMenuCommand(std::intptr_t wParam, std::intptr_t lParam) {
    // kPlayerPrepared in lParam marks the player's notice, with the display mode in wParam; a
    // repeat of the current mode changes nothing.
    if (lParam == kPlayerPrepared) {
        const int mode = static_cast<int>(wParam);
        if (mode == mode_) return;
        // mode_ of -1 means no mode yet, so the first prepared notice enables the full-screen and
        // speed buttons.
        if (mode_ == -1) {
            Button(static_cast<int>(Msg::CommandFullScreen))->setEnabled(true);
            speedButton_->setEnabled(true);
        }
        mode_ = mode;
        // The swap button becomes a toggle whose lit image tells that the rear is the large one.
        CKvnImgBut* swap = Button(static_cast<int>(Msg::CommandSwapFrontRear));
        KeepPlace(swap, [&] { swap->SetImage(skin::kBtnSwap); });
        swap->SetCheck(swapped_);
        // Flips and stretch work only in mode 0 and are disabled otherwise.
        for (Msg id : {Msg::CommandFlipUpDown, Msg::CommandFlipLeftRight, Msg::CommandStretch})
            Button(static_cast<int>(id))->setEnabled(mode_ == 0);
        if (stretched_) Relayout();
        return;
    }
    // wParam -1: the speed menu closed without a choice (the speed stays), or the half-speed
    // overlay's notice, whose click has already set the speed.
    if (wParam == -1) return;
    // Menu items carry their index offset by CommandSpeedItemBase; e.g. base + 2 selects speed 2,
    // and anything outside 0 to kSpeedCount - 1 is ignored.
    const std::intptr_t index = lParam - static_cast<int>(Msg::CommandSpeedItemBase);
    if (index >= 0 && index < kSpeedCount) SetSpeedIndex(static_cast<int>(index));
}

// ---- capture and print ----

void CDispCtrlDlg::Capture(int channel) {
    // Channel 0 is the front, named by names_.front; any other channel uses partnerName_ and the
    // rear channel.
    const std::string& name = channel == 0 ? names_.front : partnerName_;
    const QString proposal = QString::fromStdString((PicturesFolder() / name).string());
    // Without a saveFile dialog the path is empty and the capture ends here, as it does for any
    // empty answer.
    const QString path = dialogs_.saveFile ? dialogs_.saveFile(this, proposal) : QString();
    if (path.isEmpty()) return;
    QImage picture = ChannelPicture(channel == 0 ? player_->channel() : player_->rearChannel());
    if (picture.isNull()) {
        Trace("CDispCtrlDlg::Capture", __LINE__, "no picture to save: the player shows none\n");
        return;
    }
    QString error;
    // A failed save is traced with the path and the error and, when a warn dialog is set, shown to
    // the user.
    if (!SaveCapture(picture, path, &error)) {
        Trace("CDispCtrlDlg::Capture", __LINE__, "the picture could not be saved as %s: %s\n",
              path.toUtf8().constData(), error.toUtf8().constData());
        if (dialogs_.warn)
            dialogs_.warn(this, QString::fromStdString(Text("unknown_error", kSectionTooltip)));
    }
}

void CDispCtrlDlg::Print(int channel) {
    QPrinter printer(QPrinter::HighResolution);
    // The print dialog comes first, so no picture is taken when it is missing or returns false.
    if (!dialogs_.print || !dialogs_.print(this, printer)) return;
    QImage picture = ChannelPicture(channel == 0 ? player_->channel() : player_->rearChannel());
    if (picture.isNull()) {
        Trace("CDispCtrlDlg::Print", __LINE__, "no picture to print: the player shows none\n");
        return;
    }
    const std::string& name = channel == 0 ? names_.front : partnerName_;
    // The position as played, not rounded down to a pixel of the bar.
    const int seconds = static_cast<int>(timeBar_->positionMs() / 1000);
    // A missing stamp prints as an empty text rather than stopping the print.
    const QString stamp = PrintStamp(QString::fromStdString(name), seconds).value_or(QString());
    if (!PrintPicture(printer, picture, stamp))
        Trace("CDispCtrlDlg::Print", __LINE__, "the printer did not take the picture\n");
}

}  // namespace kx

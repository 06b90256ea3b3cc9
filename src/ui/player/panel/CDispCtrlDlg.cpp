/*
 * Drives the player panel through one recording's life. Open tears down whatever played, resets
 * the buttons and opens the session. It then hands the session's duration, sensor and parking data
 * to the feeds and starts the player and the loading animation. The player answers with
 * PlayMessage events, which event routes to OnPlayMsg: Started applies the pending start offset,
 * shows the picture and enables the transport, while an end or a decode failure asks the main view
 * for the next recording. Stopping is the shared teardown used by Open, Close and CannotPlay, and
 * playing_ holds the wanted state before the player has started.
 */
#include "ui/player/panel/CDispCtrlDlg.h"

#include <algorithm>

#include "base/KeyFilter.h"
#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "library/FileEntry.h"
#include "platform/Trace.h"
#include "platform/qt/PostMsg.h"
#include "ui/PlayRequestEvent.h"
#include "ui/player/panel/PanelStrip.h"
#include "ui/player/view/CDispWnd.h"
#include "ui/skin/CDispBut.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnTimeBar.h"

namespace kx {

using namespace panel_strip;

namespace {

// The skipped recordings one message names; a longer run is counted after them (the trace log
// names every one).
constexpr std::size_t kSkippedNamesShown = 10;

}  // namespace

CDispCtrlDlg::CDispCtrlDlg(ViewerSettings& settings, QObject* view, int scale,
                           std::unique_ptr<WaveOut> wave, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      view_(view),
      scale_(scale),
      dialogs_(StandardPanelDialogs()) {
    setObjectName(QStringLiteral("CDispCtrlDlg"));
    setAccessibleName(QStringLiteral("CDispCtrlDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The picture widget stays hidden until the player reports Started, so the idle or loading
    // picture painted by the panel shows through meanwhile.
    player_ = new CDispWnd(this, scale_, std::move(wave), this);
    player_->hide();
    timeBar_ = new CKvnTimeBar(this, scale_, this);
    // From here on the strip's buttons exist; Button, which ShowPlayImage and every state helper
    // use, finds them by id in buttons_.
    CreateStrip();
    slowMotion_ = new CDispBut(this, this);
    slowMotion_->setAccessibleName(QString::fromLatin1(kSpeedLabels[kSlowSpeed]));
    slowMotion_->hide();
    // The overlay switches between half and normal speed, the same state the speed menu sets.
    connect(slowMotion_, &QAbstractButton::clicked, this,
            [this](bool on) { SetSpeedIndex(on ? kSlowSpeed : kNormalSpeed); });

    loadingTimer_.setInterval(kLoadingIntervalMs);
    connect(&loadingTimer_, &QTimer::timeout, this, [this] {
        // Frames cycle 1 ... kLoadingFrames and never reach 0, which StopLoading reserves for "not
        // loading": with 8 frames, 8 % 8 + 1 gives 1 and 3 gives 4.
        loadingFrame_ = loadingFrame_ % kLoadingFrames + 1;
        update(LoadingRect());
    });
    // Relayout restarts this single shot, so after a burst of resizes PlaceFloating runs once more
    // against the player's settled geometry.
    layoutTimer_.setSingleShot(true);
    layoutTimer_.setInterval(kLayoutSettleMs);
    connect(&layoutTimer_, &QTimer::timeout, this, [this] {
        PlaceFloating();
        update();
    });
}

CDispCtrlDlg::~CDispCtrlDlg() {
    // Stops playback in the destructor body, before QWidget deletes the child player widget.
    player_->StopPlay();
}

bool CDispCtrlDlg::HasRecording() const {
    // Nonzero only between Open's SetLength and the Reset done by Stopping.
    return timeBar_->length() != 0;
}

// ---- opening and closing ----

void CDispCtrlDlg::Stopping() {
    // With no open session this does nothing, so Open's failure path can call it again safely.
    if (!session_.IsOpen()) return;
    player_->StopPlay();
    session_.Close();
    StopLoading();
    // Capture, print and swap need a started picture; Started enables them again.
    for (Msg id : {Msg::CommandCapture, Msg::CommandPrint, Msg::CommandSwapFrontRear})
        Button(static_cast<int>(id))->setEnabled(false);
    timeBar_->Reset();
    startOffset_ = 0;
    if (feeds_.timeline) feeds_.timeline->RecordingClosed();
    if (feeds_.map) feeds_.map->Reset();
    if (feeds_.gpsInfo) feeds_.gpsInfo->Update(nullptr, kGpsInfoFeedSpeed | kGpsInfoFeedPosition);
}

bool CDispCtrlDlg::Open(const FileEntry& entry, PlayOptions options) {
    const bool rearWanted = options.withRear;
    // The start target comes from the requested start time and the entry's own date and time,
    // worked out before the old recording is torn down.
    const StartTarget target = StartTargetFor(options.startTime, entry.date, entry.time);
    // Whatever was loaded goes; the new recording plays by itself once started.
    Stopping();
    started_ = false;
    player_->hide();
    slowMotion_->hide();
    SetTransportEnabled(false);
    Button(static_cast<int>(Msg::CommandScreenMode))->setEnabled(false);
    // When a rear is wanted, rearPresent_ is left as it is until the opening reports whether a
    // rear exists.
    if (!rearWanted) SetRearPresent(false);
    rearRequested_ = rearWanted;
    // Wanted state is playing: the button shows pause now and Started unpauses the player.
    playing_ = true;
    ShowPlayImage();
    // The offset waits here until Started seeks to it; SeekTo during loading may replace it.
    startOffset_ = target.offsetSeconds;
    continuing_ = options.continuing;

    const SessionOpening opening =
        session_.Open(entry, SessionRequest{settings_.recordFolder(), rearWanted, target});
    // Names and the AVI flag are kept before the ok check so TellUnplayable can name the front
    // file.
    names_ = opening.names;
    avi_ = opening.avi;
    if (!opening.ok) {
        TellUnplayable("its file is no recording this viewer can read");
        return false;
    }
    if (opening.durationFound && feeds_.fileList)
        feeds_.fileList->RefreshEntry(entry, opening.duration, MinuteCount(opening.duration));
    if (opening.repaired && feeds_.fileList) feeds_.fileList->MarkRepaired(entry);
    if (feeds_.timeline)
        feeds_.timeline->RecordingStarted(entry, target.date, target.hour, target.minute,
                                          opening.startSecond, avi_);
    if (feeds_.map) feeds_.map->Parking(names_.parking);
    if (opening.accel && feeds_.graph)
        feeds_.graph->Load(opening.duration, opening.accel->data, opening.accel->length,
                           opening.minutes);
    if (TemperatureDisplayOn()) {
        if (std::optional<int> celsius = opening.temperature)
            postMsg(view_.data(), Msg::CameraTemperature, *celsius);
    }
    // Integer division comes first: scale 2 and 3 minutes give 200 * 3 = 600, scale 3 gives 133 *
    // 3 = 399.
    timeBar_->SetLength(opening.duration, 400 / scale_ * opening.minutes);
    partnerName_ = opening.partnerName;

    std::unique_ptr<IndexSource> source = session_.MakeSource(pipPosition_ != 0);
    // A missing source or a failed start closes the session again before the user is told.
    if (!source || !player_->StartPlay(std::move(source), startOffset_)) {
        Stopping();
        TellUnplayable("the player could not start it");
        return false;
    }
    // The rear counts as present only once the player has started, and only if the opening found
    // one.
    if (rearWanted) SetRearPresent(opening.HasRear());
    StartLoading();
    return true;
}

void CDispCtrlDlg::Close(std::intptr_t) {
    // Unlike Stopping alone, this returns the panel to its idle state: speed, picture-in-picture,
    // swap, rear and the view toggles are reset too.
    playing_ = false;
    ShowPlayImage();
    Stopping();
    SetTransportEnabled(false);
    started_ = false;
    // With mode_ at -1 Print stays disabled, since it needs mode 0.
    mode_ = -1;
    player_->hide();
    slowMotion_->hide();
    // Stopped means normal speed again, shown and played.
    SetSpeedIndex(kNormalSpeed);
    pipPosition_ = 1;
    SetSwapped(false);
    SetRearPresent(false);
    speedButton_->setEnabled(false);
    for (Msg id : {Msg::CommandFlipUpDown, Msg::CommandFlipLeftRight, Msg::CommandStretch})
        Button(static_cast<int>(id))->setEnabled(false);
    names_ = {};
    partnerName_.clear();
    update();
}

void CDispCtrlDlg::StartLoading() {
    loadingFrame_ = 1;
    loadingTimer_.start();
    update(LoadingRect());
}

void CDispCtrlDlg::StopLoading() {
    // Zero means no animation runs, so a second stop skips the repaint.
    if (loadingFrame_ == 0) return;
    loadingTimer_.stop();
    loadingFrame_ = 0;
    update(LoadingRect());
}

// ---- playing ----

void CDispCtrlDlg::TogglePlay(bool update) {
    playing_ = !playing_;
    ShowPlayImage();
    // With update false only playing_ and the button image change; the player and the capture and
    // print buttons are left alone.
    if (!update) return;
    player_->Pause(!playing_);
    // Capture needs a paused, started picture; print also needs screen mode 0.
    Button(static_cast<int>(Msg::CommandCapture))->setEnabled(!playing_ && started_);
    Button(static_cast<int>(Msg::CommandPrint))->setEnabled(!playing_ && started_ && mode_ == 0);
}

void CDispCtrlDlg::StepFrame(bool backward) {
    // Stepping pauses first, so the player does not play on after the step.
    if (playing_) TogglePlay(true);
    player_->Step(backward);
}

void CDispCtrlDlg::SeekTo(int seconds) {
    // While loading with a pending offset, the new time replaces it and Started seeks there.
    // Otherwise it seeks at once, in milliseconds: 75 s becomes 75000.
    if (loadingFrame_ > 0 && startOffset_ > 0) {
        startOffset_ = seconds;
        return;
    }
    player_->Seek(seconds * 1000);
}

void CDispCtrlDlg::OnPlayMsg(int code, std::intptr_t value) {
    switch (static_cast<PlayCode>(code)) {
        case PlayCode::Started:
            if (startOffset_ > 0) {
                // Seeks in milliseconds, then clears the offset so a later Started does not seek
                // again.
                player_->Seek(startOffset_ * 1000);
                startOffset_ = 0;
            }
            if (playing_) player_->Pause(false);
            if (avi_) {
                const AccelDelivery accel = session_.DeliverAviSensors(
                    static_cast<std::size_t>(std::max<std::intptr_t>(0, value)));
                if (feeds_.graph)
                    feeds_.graph->Load(-1, accel.data, accel.length, session_.minutes());
            }
            StopLoading();
            started_ = true;
            player_->show();
            SetTransportEnabled(true);
            Button(static_cast<int>(Msg::CommandSwapFrontRear))->setEnabled(rearPresent_);
            // When paused, capture is usable at once; while playing it waits for TogglePlay.
            if (!playing_) {
                Button(static_cast<int>(Msg::CommandCapture))->setEnabled(true);
                Button(static_cast<int>(Msg::CommandPrint))->setEnabled(mode_ == 0);
            }
            slowMotion_->show();
            PlaceFloating();
            if (feeds_.playChange) feeds_.playChange->SetBusy(false);
            update();
            break;
        case PlayCode::EndedOrRearFailed:
            // Value 1 means the rear channel failed and the front plays on alone; any other value
            // ends the recording.
            if (value == 1) {
                SetRearPresent(false);
                if (!partnerName_.empty()) {
                    Trace("CDispCtrlDlg::OnPlayMsg", __LINE__,
                          "%s cannot be played: the front plays without its rear partner\n",
                          partnerName_.c_str());
                    Warn("can_not_fileplay", partnerName_);
                }
            } else {
                if (feeds_.playChange) feeds_.playChange->RaiseWait();
                // Position -1 is passed, and the main view is asked for the next recording.
                timeBar_->SetPosition(-1, false);
                PostPlayRequest(view_.data(), PlayRequest::Next());
            }
            break;
        case PlayCode::Position:
            OnPosition(value);
            break;
        case PlayCode::DurationKnown:
            timeBar_->SetReachable(value);
            break;
        case PlayCode::CannotPlay:
            // Tears down like Open's failure path, then still posts a request so the main view can
            // move on.
            Stopping();
            started_ = false;
            player_->hide();
            SetTransportEnabled(false);
            if (feeds_.playChange) feeds_.playChange->SetBusy(false);
            update();
            TellUnplayable("the player found no picture it can decode");
            // As at an end, the main view goes on with the next recording or stops.
            if (feeds_.playChange) feeds_.playChange->RaiseWait();
            PostPlayRequest(view_.data(), PlayRequest::Unplayable());
            break;
        default:
            // Unknown codes are only traced.
            Trace("CDispCtrlDlg::OnPlayMsg", __LINE__,
                  "the player sent an unknown notice %d (%d)\n", code, static_cast<int>(value));
            break;
    }
}

void CDispCtrlDlg::OnPosition(std::int64_t ms) {
    // Positions arriving with no recording loaded, such as after Stopping, are ignored.
    if (timeBar_->length() == 0) return;
    timeBar_->SetPosition(ms, false);
    if (feeds_.timeline) feeds_.timeline->Position(ms);
    session_.ShowFixAt(ms, [this](const GPS_NODE& fix, const MapSample& sample) {
        const int changed = feeds_.map ? feeds_.map->Update(sample) : 0;
        // The GPS panel is refreshed only when the map reports a change, with the flags the map
        // returned.
        if (changed != 0 && feeds_.gpsInfo) feeds_.gpsInfo->Update(&fix, changed);
    });
}

void CDispCtrlDlg::TellUnplayable(const char* why) {
    Trace("CDispCtrlDlg::Open", __LINE__, "%s cannot be played: %s\n", names_.front.c_str(), why);
    // When Play next chose the recording, only the trace log records the failure.
    if (!continuing_) Warn("can_not_fileplay", names_.front);
}

void CDispCtrlDlg::TellSkipped(const std::vector<std::string>& names) {
    if (names.empty()) return;
    QString text = QString::fromStdString(Text("skipped_unplayable", kSectionMessage));
    // 13 names show the first 10 followed by "[ ... +3 ]".
    const std::size_t shown = std::min(names.size(), kSkippedNamesShown);
    for (std::size_t i = 0; i < shown; ++i) text += QString::asprintf("\n[ %s ]", names[i].c_str());
    if (names.size() > shown) text += QString::asprintf("\n[ ... +%zu ]", names.size() - shown);
    // With no warn dialog set, nothing is shown.
    if (dialogs_.warn) dialogs_.warn(this, text);
}

void CDispCtrlDlg::Warn(const char* key, const std::string& name) {
    QString text = QString::fromStdString(Text(key, kSectionMessage));
    text += QString::asprintf("\n[ %s ]", name.c_str());
    if (dialogs_.warn) dialogs_.warn(this, text);
}

bool CDispCtrlDlg::event(QEvent* event) {
    // Other events go to QWidget; every MsgEvent is consumed here, unknown ones included.
    if (event->type() != MsgEvent::EventType()) return QWidget::event(event);
    const auto& message = static_cast<const MsgEvent&>(*event);
    switch (message.msg()) {
        case Msg::PlayMessage:
            OnPlayMsg(static_cast<int>(message.wParam()), message.lParam());
            break;
        case Msg::MenuCommand:
            OnMenuCommand(message.wParam(), message.lParam());
            break;
        case Msg::Seek:
            // The value is passed on as milliseconds, cut to 32 bits.
            player_->Seek(static_cast<std::int32_t>(message.lParam()));
            break;
        case Msg::CommandFullScreen:
            OnCommand(static_cast<int>(Msg::CommandFullScreen));
            break;
        case Msg::FullView:
            // The main view left the video full view on its own (Escape): the button follows.
            if (message.lParam() == 1 && fullScreen_) {
                fullScreen_ = false;
                UpdateFullScreenButton();
            }
            break;
        default:
            break;
    }
    return true;
}

}  // namespace kx

#pragma once
// The player control panel: the player window, the control strip (view toggles, capture,
// print, screen mode, swap, speed, transport and the time bar), the slow-motion toggle and the
// idle and loading pictures. It shows the recording its session opened, reacts to the player's
// messages and feeds the timeline, the G-sensor graph and the GPS panels with the position.
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "player/RecordingSession.h"
#include "player/SyncPlayer.h"
#include "player/WaveOut.h"
#include "ui/player/panel/MainViewPorts.h"
#include "ui/player/panel/PanelDialogs.h"
#include "ui/player/panel/PanelPorts.h"

namespace kx {

class CDispBut;
class CDispWnd;
class CKvnImgBut;
class CKvnMenu;
class CKvnTextBut;
class CKvnTimeBar;
class ViewerSettings;

// Speed labels of the menu, speed indexes 0 ... 3.
inline constexpr const char* kSpeedLabels[] = {"0.5X", " 1 X", " 2 X", " 4 X"};

class CDispCtrlDlg : public QWidget, public PlayerPort {
    Q_OBJECT
  public:
    // view: the main view (play requests, full view); wave: the sound device of the player.
    CDispCtrlDlg(ViewerSettings& settings, QObject* view, int scale, std::unique_ptr<WaveOut> wave,
                 QWidget* parent = nullptr);
    ~CDispCtrlDlg() override;

    void SetFeeds(const PanelFeeds& feeds) { feeds_ = feeds; }
    void SetDialogs(PanelDialogs dialogs) { dialogs_ = std::move(dialogs); }

    // PlayerPort.
    int PlayerMode() const override { return mode_; }
    bool HasRecording() const override;
    bool ShowsPlaying() const override { return playing_; }
    bool Open(const FileEntry& entry, PlayOptions options) override;
    void TellSkipped(const std::vector<std::string>& names) override;
    void StopAndClear() override { Close(0); }
    void TogglePlay() override { TogglePlay(true); }
    void SeekToStart() override { SeekTo(0); }
    void Step(bool backward) override { StepFrame(backward); }

    void Close(std::intptr_t request);
    void TogglePlay(bool update);
    void StepFrame(bool backward);
    // Timeline requests: replaces a pending start offset while loading, else seeks.
    void SeekTo(int seconds);
    void OnPlayMsg(int code, std::intptr_t value);
    void Capture(int channel);
    void Print(int channel);
    // Runs a strip command (ids 1004 ... 1010, 1105, 1229 ... 1233).
    void OnCommand(int id);

    // State for tests and assistive technology.
    CDispWnd& player() { return *player_; }
    CKvnTimeBar& timeBar() { return *timeBar_; }
    CKvnMenu& speedMenu() { return *speedMenu_; }
    CKvnTextBut& speedButton() { return *speedButton_; }
    CDispBut& slowMotion() { return *slowMotion_; }
    CKvnImgBut* Button(int id) const;
    bool playing() const { return playing_; }
    bool rearPresent() const { return rearPresent_; }
    bool fullScreen() const { return fullScreen_; }
    bool stretched() const { return stretched_; }
    int pipPosition() const { return pipPosition_; }
    int speedIndex() const { return speedIndex_; }
    int startOffset() const { return startOffset_; }
    int loadingFrame() const { return loadingFrame_; }
    bool started() const { return started_; }
    const std::string& frontName() const { return names_.front; }
    const std::string& partnerName() const { return partnerName_; }
    QRect PlayerArea() const;
    QRect StripRect() const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void CreateStrip();
    CKvnImgBut* AddButton(int id, int image, const char* tooltipKey);
    void Relayout();
    void PlaceFloating();
    void Stopping();
    void SetTransportEnabled(bool enabled);
    void SetRearPresent(bool present);
    void SetSwapped(bool swapped);
    void ShowPlayImage();
    void UpdateFullScreenButton();
    void UpdateStretchButton();
    void OpenSpeedMenu();
    void OnMenuCommand(std::intptr_t wParam, std::intptr_t lParam);
    // The one speed state (0.5X ... 4X): what the player plays, the speed button reads and the
    // half-speed overlay shows lit at 0.5X.
    void SetSpeedIndex(int index);
    void ApplyFlip();
    void StartLoading();
    void StopLoading();
    void OnPosition(std::int64_t ms);
    void Warn(const char* key, const std::string& name);
    // The opened recording cannot be played (why: for the trace log): the user is told unless
    // Play next chose it.
    void TellUnplayable(const char* why);
    QRect LoadingRect() const;
    void RunTransport(int id);

    ViewerSettings& settings_;
    QPointer<QObject> view_;
    int scale_;
    PanelFeeds feeds_;
    PanelDialogs dialogs_;

    CDispWnd* player_;
    CKvnTimeBar* timeBar_;
    CKvnTextBut* speedButton_;
    CKvnMenu* speedMenu_;
    CDispBut* slowMotion_;
    std::vector<std::pair<int, CKvnImgBut*>> buttons_;
    QTimer loadingTimer_;
    QTimer layoutTimer_;

    bool playing_ = false;
    int mode_ = -1;
    bool rearPresent_ = false;
    bool rearRequested_ = false;
    int startOffset_ = 0;
    int speedIndex_ = kNormalSpeed;
    bool fullScreen_ = false;
    int flip_ = 0;
    bool stretched_ = false;
    bool swapped_ = false;
    int pipPosition_ = 1;
    bool started_ = false;
    bool avi_ = false;
    bool continuing_ = false;  // Play next, not the user, chose the opened recording
    RecordingNames names_;
    std::string partnerName_;
    int loadingFrame_ = 0;

    // The opened recording: its checks, sensor tracks and the player's source.
    RecordingSession session_;
};

}  // namespace kx

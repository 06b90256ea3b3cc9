#pragma once
// The player panel of the sensitivity dialog, 356 x 265 times the scale: the picture window,
// a play/pause button and a time bar. It opens a recording of the dialog's folder by name,
// takes its acceleration samples from the recording or its ".3gf" sidecar and hands each
// sample to the three threshold sliders when the picture reaches its time.
//
// Messages: play messages (WM_USER + 106) from the picture window; a seek (WM_USER + 104,
// lParam ms) from the time bar or the dialog (lParam 0 restarts). At the end of a recording it
// posts WM_USER + 105 to the dialog.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "ui/camera/sensitivity/SenSampleList.h"

namespace kx {

class CKvnImgBut;
class CKvnSenSld;
class CKvnTimeBar;
class CSenDisp;

inline constexpr int kSenDispWidth = 356;   // times the scale
inline constexpr int kSenDispHeight = 265;  // times the scale

class CSenDispDlg : public QWidget {
    Q_OBJECT
  public:
    // dialog: told when a recording ended; sliders: the three threshold sliders (axis 0 ... 2).
    CSenDispDlg(QObject* dialog, std::array<CKvnSenSld*, 3> sliders, int scale,
                QWidget* parent = nullptr);
    ~CSenDispDlg() override;

    void SetFolder(const std::filesystem::path& folder) { folder_ = folder; }
    const std::filesystem::path& folder() const { return folder_; }
    // Stops what plays, then plays <folder>/<name>.mp4; an empty name only stops (paused).
    void Play(const std::string& name);
    // The time bar's seek, and the dialog's restart (0).
    void Seek(std::int64_t ms);
    // The play/pause button.
    void TogglePlay();
    void OnPlayMsg(int code, std::intptr_t value);

    // The warning box; tests replace it.
    void SetWarn(std::function<void(QWidget*, const QString&)> warn) { warn_ = std::move(warn); }

    bool playing() const { return playing_; }
    bool opened() const { return opened_; }
    int spinnerFrame() const { return spinnerFrame_; }
    CSenDisp& picture() { return *picture_; }
    CKvnImgBut& playButton() { return *playButton_; }
    CKvnTimeBar& timeBar() { return *timeBar_; }
    const SenSampleList& samples() const { return samples_; }
    QRect PictureArea() const;
    QRect SpinnerRect() const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Stop();
    void SetPlaying(bool playing);
    void StartSpinner();
    void StopSpinner();
    void LoadSamples(const std::filesystem::path& path, const std::string& name);
    void ClearTraces();
    void Warn(const char* key);
    void Relayout();

    QPointer<QObject> dialog_;
    std::array<CKvnSenSld*, 3> sliders_;
    int scale_;
    std::filesystem::path folder_;
    CSenDisp* picture_;
    CKvnImgBut* playButton_;
    CKvnTimeBar* timeBar_;
    QTimer spinner_;
    int spinnerFrame_ = 0;
    bool playing_ = false;
    bool opened_ = false;
    std::int64_t lengthMs_ = 0;
    std::string name_;
    SenSampleList samples_;
    std::function<void(QWidget*, const QString&)> warn_;
};

}  // namespace kx

#pragma once
// The entry dialog of the camera settings, 560 s x 674 s: runs settings identification 30 ms
// after it opened, strips a byte-order mark from the settings file, loads it and shows the
// frame; tells the user "fw_version_invalid" when any of that fails. Its width is fixed, its
// height at least 356 s. It closes only when the frame allows it.
#include <QDialog>
#include <QTimer>
#include <filesystem>

namespace kx {

class CSetFwDlg;
class ViewerSettings;

inline constexpr int kSetDevWidth = 560;      // times the scale
inline constexpr int kSetDevHeight = 674;     // times the scale
inline constexpr int kSetDevMinHeight = 356;  // times the scale
inline constexpr int kIdentifyDelayMs = 30;

class CSetDevDlg : public QDialog {
    Q_OBJECT
  public:
    // owner: the window that asked (told to stop playback by the Sensitivity page); card: the
    // selected card's root, empty without one.
    CSetDevDlg(QWidget* owner, const std::filesystem::path& card, ViewerSettings* settings,
               int scale);

    CSetFwDlg* frame() const { return frame_; }
    QTimer* identifyTimer() { return &timer_; }
    // The timer's work: identification, mark strip and Load; true when the frame is shown.
    bool Identify();

    void reject() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::filesystem::path card_;
    int scale_;
    CSetFwDlg* frame_;
    QTimer timer_;
    bool identified_ = false;
};

// The stylesheet of the settings dialog at a scale.
QString SettingsStyleSheet(int scale);

}  // namespace kx

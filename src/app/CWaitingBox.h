#pragma once
// The waiting box: a modal 100 s square in the middle of the frame, the panel background
// colour see-through and the rest 160/255 opaque, turning the twelve-frame loading animation
// every 100 ms until the wait indicator falls back to 0 (which accepts it).
#include <QDialog>
#include <QTimer>

namespace kx {

inline constexpr int kWaitingBoxSize = 100;  // times the scale
inline constexpr int kWaitingBoxFrames = 12;
inline constexpr int kWaitingBoxFrameMs = 100;
inline constexpr double kWaitingBoxOpacity = 160.0 / 255.0;

class CWaitingBox : public QDialog {
    Q_OBJECT
  public:
    CWaitingBox(QWidget* frame, int scale);
    int frame() const { return frame_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QTimer timer_;
    int frame_ = 0;
    int scale_;
};

}  // namespace kx

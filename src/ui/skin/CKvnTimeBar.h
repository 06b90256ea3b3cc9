#pragma once
// The control panel's seek bar: a bar of 150 s pixels (played, reachable and the rest) and a
// text box of 75 s with "position / length". Dragging in the bar moves the position with the
// pointer captured; letting go posts WM_USER + 104 with wParam 0 and lParam = the position in
// milliseconds to the owner. A slider for assistive technology (value in seconds, the time
// text as its description).
#include <QAbstractSlider>
#include <QPointer>
#include <cstdint>

namespace kx {

class CKvnTimeBar : public QAbstractSlider {
    Q_OBJECT
  public:
    CKvnTimeBar(QObject* owner, int scale, QWidget* parent = nullptr);

    // seconds: the recording's duration (0: nothing loaded); msPerPixel: the bar's scale.
    void SetLength(int seconds, int msPerPixel);
    // Text "00 / 00", length, position, reachable part and the enabled flag 0.
    void Reset();
    // ms < 0 means the end. From playback (fromUser false) it is ignored while dragging.
    void SetPosition(std::int64_t ms, bool fromUser);
    void SetReachable(std::int64_t ms);
    // The flag set and cleared with the transport buttons; the bar takes the mouse only then.
    void SetBarEnabled(bool enabled);

    int length() const { return length_; }
    int msPerPixel() const { return msPerPixel_; }
    int positionPixel() const { return positionPixel_; }
    std::int64_t positionMs() const { return positionMs_; }
    int reachablePixel() const { return reachablePixel_; }
    bool dragging() const { return dragging_; }
    bool barEnabled() const { return enabled_; }
    const QString& text() const { return text_; }
    int barWidth() const { return kBarWidth * scale_; }

    static constexpr int kBarWidth = 150;
    static constexpr int kTextWidth = 75;
    static constexpr int kHeight = 18;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void SetText(const QString& text);
    void MoveToPixel(int x);

    QPointer<QObject> owner_;
    int scale_;
    int length_ = 0;
    int msPerPixel_ = 0;
    int positionPixel_ = 0;
    std::int64_t positionMs_ = 0;
    int reachablePixel_ = 0;
    bool dragging_ = false;
    bool enabled_ = false;
    QString text_;
};

// "%d / %d" below 64 seconds of length, else "%d:%02d / %d:%02d".
QString TimeBarText(std::int64_t positionMs, int lengthSeconds);

}  // namespace kx

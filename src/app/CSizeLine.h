#pragma once
// The outline shown while the frame is resized by its border: a window of the new frame
// rectangle drawn as a 6-pixel (56, 56, 56) ring at 120/255 opacity; the inside is left out
// of the window, so it stays see-through with or without a compositor.
#include <QWidget>

namespace kx {

inline constexpr int kSizeLineWidth = 6;

class CSizeLine : public QWidget {
    Q_OBJECT
  public:
    explicit CSizeLine(QWidget* frame);
    void ShowAt(const QRect& globalRect);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace kx

#pragma once
// The bar that follows the pointer while a splitter is dragged: (56, 56, 56) at 120/255
// opacity over the frame.
#include <QWidget>

namespace kx {

inline constexpr double kDragOutlineOpacity = 120.0 / 255.0;

class CSplitLine : public QWidget {
    Q_OBJECT
  public:
    explicit CSplitLine(QWidget* frame);
    // Shows the bar at a rectangle in global coordinates.
    void ShowAt(const QRect& globalRect);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kx

#pragma once
// A panel of the main view whose own window is built elsewhere: it takes the panel's place
// and name (its class name, which is also its accessible name) and paints the panel
// background, so the layout and the routing around it are real.
#include <QWidget>

namespace kx {

inline constexpr QRgb kPanelBackground = 0xFF050A10;  // (5, 10, 16)

class CPanelPlaceholder : public QWidget {
    Q_OBJECT
  public:
    CPanelPlaceholder(const QString& className, QWidget* parent);

    // A line painted in the middle of the panel (and given as its description).
    void SetCaption(const QString& caption);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
};

}  // namespace kx

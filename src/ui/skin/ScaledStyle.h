#pragma once
// The platform style with the parts the skin does not paint itself (scroll bars) sized for the
// display scale, so that at scale 2 they are as wide as the skinned controls around them.
#include <QProxyStyle>

namespace kx::skin {

class ScaledStyle : public QProxyStyle {
  public:
    // scale: the display scale (1 or 2); the application's default style underneath.
    explicit ScaledStyle(int scale);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

  private:
    int scale_;
};

}  // namespace kx::skin

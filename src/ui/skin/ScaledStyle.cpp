/*
 * Multiplies only the scroll bar width and the minimum slider length by the display scale; every
 * other metric is the wrapped style's own value.
 */
#include "ui/skin/ScaledStyle.h"

#include <algorithm>

namespace kx::skin {

// A scale below 1 is raised to 1, so the metrics never shrink or drop to zero.
ScaledStyle::ScaledStyle(int scale) : QProxyStyle(), scale_(std::max(1, scale)) {}

int ScaledStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const {
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
        case PM_ScrollBarExtent:
        case PM_ScrollBarSliderMin:
            return base * scale_;
        default:
            return base;
    }
}

}  // namespace kx::skin

/*
 * Turns a LayoutState and a view size into the panel rectangles. LimitLayoutState caps the two
 * splitter positions to the view. ComputeMainLayout then derives every box from the scale, the
 * border and those positions, and FitRestoredLayout keeps remembered positions within the
 * minimums. The pointer helpers turn a splitter drag into the values stored back in the state.
 */
#include "app/MainLayout.h"

#include <algorithm>

namespace kx {
namespace {

// Clamps a negative width or height to 0, so a view too small for its panels gives empty
// rectangles rather than inverted ones.
QRect Box(int x, int y, int width, int height) {
    return QRect(x, y, std::max(0, width), std::max(0, height));
}

}  // namespace

void LimitLayoutState(LayoutState& state, QSize view) {
    int edge = state.border + kPanelGap;
    // Leaves room for the edge on both sides; a 1000-wide view with border 6 allows a left width
    // of at most 1000 - 24 = 976.
    state.leftWidth = std::min(state.leftWidth, view.width() - 2 * edge);
    state.splitY = std::min(state.splitY, view.height() - edge);
}

MainLayout ComputeMainLayout(const LayoutState& state, QSize view) {
    const int s = state.scale, b = state.border;
    const int W = view.width(), H = view.height();
    const int y0 = b + TopHeight(s);
    const int x0 = b + kPanelGap;
    const int timeline = TimelineHeight(s);
    const int left = state.leftWidth;
    // The GPS information panel hangs just above the split, so its top is the split less its
    // height (75 s).
    const int gpsTop = state.splitY - GpsInfoHeight(s);

    MainLayout layout;
    layout.title = Box(b, b, W - 2 * b, TitleHeight(s));
    layout.toolBar = Box(b, b + TitleHeight(s), W - 2 * b, ToolBarHeight(s));

    const int x = x0 + left + kPanelGap;
    // The control panel fills the right column down to the timeline, less one gap; at scale 1,
    // border 6 and H = 700, y0 is 104 and the height is 700 - 179 - 12 - 104 - 6 = 399.
    layout.control = Box(x, y0, W - x - x0, H - timeline - x0 - y0 - kPanelGap);
    layout.timeline = Box(x, H - timeline - x0, W - x - x0, timeline);

    layout.fileList = Box(x0, y0, left, gpsTop - y0);
    layout.gpsInfo = Box(x0, gpsTop, left, GpsInfoHeight(s));
    layout.map = Box(x0, state.splitY + kPanelGap, left, H - x0 - (state.splitY + kPanelGap));

    layout.verticalSplitter = Box(x0 + left, y0, kPanelGap, H - x0 - y0);
    layout.horizontalSplitter = Box(x0, state.splitY, left + kPanelGap, kPanelGap);
    return layout;
}

int RescaledLength(int length, int savedScale, int scale) {
    if (savedScale <= 0) return length;
    // Widens to long long so length times scale cannot overflow int; the division truncates, so
    // 335 saved at scale 2 becomes 167 at scale 1.
    return static_cast<int>(static_cast<long long>(length) * scale / savedScale);
}

void FitRestoredLayout(LayoutState& state, QSize view) {
    const int s = state.scale, b = state.border;
    state.leftWidth = std::max(state.leftWidth, MinLeftWidth(s));
    const int highest = b + TopHeight(s) + kMinFileListHeight * s + GpsInfoHeight(s);
    const int lowest = view.height() - (b + kPanelGap) - kPanelGap - kMinMapHeight * s;
    // Clamps against lowest first and highest last, so when the view is too low for both minimums
    // highest wins and the file list keeps its rows.
    state.splitY = std::max(std::min(state.splitY, lowest), highest);
}

int LeftWidthForPointer(int x) {
    return std::max(0, x);
}

int SplitYForPointer(int y, int scale, int border) {
    return std::max(y, border + TopHeight(scale) + GpsInfoHeight(scale));
}

}  // namespace kx

#pragma once
// The main view's layout: where the title bar, the tool bar and the five panels sit for a view
// size, the display scale, the border and the two splitter positions. Pure arithmetic, so the
// rectangles can be checked without windows.
#include <QRect>

namespace kx {

inline constexpr int kViewBorder = 6;        // the view's own resize border (0 while maximised)
inline constexpr int kPanelGap = 6;          // gap between panels; also the splitter thickness
inline constexpr int kFrameMinWidth = 960;   // times the scale
inline constexpr int kFrameMinHeight = 686;  // times the scale

constexpr int TitleHeight(int s) {
    return 33 * s + 30;
}
constexpr int ToolBarHeight(int s) {
    return 35 * s;
}
constexpr int TopHeight(int s) {
    return TitleHeight(s) + ToolBarHeight(s);
}  // 68 s + 30
constexpr int InitialLeftWidth(int s) {
    return 224 * s;
}
constexpr int InitialSplitY(int frameHeight, int s) {
    return frameHeight - 152 * s - 44;
}
constexpr int TimelineHeight(int s) {
    return 152 * s + 27;
}
constexpr int GpsInfoHeight(int s) {
    return 75 * s;
}

// The least room a remembered layout gets back, times the scale: the left column keeps its
// initial width (its panels are laid out for it), the file list its filters, path, buttons, a
// header and a few rows, the map a usable picture.
constexpr int MinLeftWidth(int s) {
    return InitialLeftWidth(s);
}
inline constexpr int kMinFileListHeight = 180;
inline constexpr int kMinMapHeight = 100;
// The largest display scale a remembered layout may name.
inline constexpr int kMaxLayoutScale = 4;

// The values the layout reads and limits.
struct LayoutState {
    int scale = 1;
    int border = kViewBorder;
    int leftWidth = 224;
    int splitY = 0;
};

struct MainLayout {
    QRect title, toolBar;
    QRect fileList, gpsInfo, map;
    QRect control, timeline;
    QRect verticalSplitter, horizontalSplitter;
};

// Limits the left width to W - 2 (b + 6) and the split y to H - (b + 6).
void LimitLayoutState(LayoutState& state, QSize view);
// The rectangles for a view size; state should have been limited first. Sizes that the
// formulas would make negative (a view smaller than its panels) are empty.
MainLayout ComputeMainLayout(const LayoutState& state, QSize view);

// A length remembered in pixels at savedScale, in pixels at scale.
int RescaledLength(int length, int savedScale, int scale);
// Keeps remembered splitter positions (in pixels of state.scale) within the layout's minimums
// for a view of that size: the left column at least MinLeftWidth, the file list at least
// kMinFileListHeight s high and the map at least kMinMapHeight s. When the view is too low for
// both, the file list keeps its rows.
void FitRestoredLayout(LayoutState& state, QSize view);

// What a splitter drag sets: the left width (never below 0) or the split y. The GPS
// information panel hangs above the split, so the split stays at least its height below the
// tool bar: neither the splitter nor that panel ever covers the tool bar.
int LeftWidthForPointer(int x);
int SplitYForPointer(int y, int scale, int border);

}  // namespace kx

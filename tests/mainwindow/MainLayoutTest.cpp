// The main view's layout numbers at scale 1 and 2, restored and maximised, worked out by hand.
#include <gtest/gtest.h>

#include "app/MainLayout.h"

namespace kx {
namespace {

struct LayoutCase {
    const char* name;
    int scale, border, width, height;
    QRect title, toolBar, fileList, gpsInfo, map, control, timeline, vertical, horizontal;
};

const LayoutCase kCases[] = {
    // The initial frame at scale 1: split y = 686 - 152 - 44 = 490.
    {"s1-restored", 1, 6, 960, 686,
     {6, 6, 948, 63}, {6, 69, 948, 35},
     {12, 104, 224, 311}, {12, 415, 224, 75}, {12, 496, 224, 178},
     {242, 104, 706, 385}, {242, 495, 706, 179},
     {236, 104, 6, 570}, {12, 490, 230, 6}},
    // Scale 2, maximised (border 0) on a 2560 x 1440 screen: split y = 1372 - 304 - 44 = 1024.
    {"s2-maximised", 2, 0, 2560, 1440,
     {0, 0, 2560, 96}, {0, 96, 2560, 70},
     {6, 166, 448, 708}, {6, 874, 448, 150}, {6, 1030, 448, 404},
     {460, 166, 2094, 931}, {460, 1103, 2094, 331},
     {454, 166, 6, 1268}, {6, 1024, 454, 6}},
};

TEST(MainLayoutTest, PanelRectanglesFollowTheFormulas) {
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.name);
        LayoutState state{c.scale, c.border, InitialLeftWidth(c.scale),
                          InitialSplitY(686 * c.scale, c.scale)};
        LimitLayoutState(state, {c.width, c.height});
        MainLayout layout = ComputeMainLayout(state, {c.width, c.height});
        EXPECT_EQ(layout.title, c.title);
        EXPECT_EQ(layout.toolBar, c.toolBar);
        EXPECT_EQ(layout.fileList, c.fileList);
        EXPECT_EQ(layout.gpsInfo, c.gpsInfo);
        EXPECT_EQ(layout.map, c.map);
        EXPECT_EQ(layout.control, c.control);
        EXPECT_EQ(layout.timeline, c.timeline);
        EXPECT_EQ(layout.verticalSplitter, c.vertical);
        EXPECT_EQ(layout.horizontalSplitter, c.horizontal);
    }
}

TEST(MainLayoutTest, SplitterValuesAreLimitedToTheView) {
    LayoutState state{1, 6, 5000, 5000};
    LimitLayoutState(state, {960, 686});
    EXPECT_EQ(state.leftWidth, 960 - 2 * (6 + 6));
    EXPECT_EQ(state.splitY, 686 - (6 + 6));
    // A drag never sets a negative width, and the split stays low enough for the GPS
    // information panel above it to clear the tool bar (bottom at border + 68 s + 30).
    EXPECT_EQ(LeftWidthForPointer(-40), 0);
    EXPECT_EQ(SplitYForPointer(3, 1, 6), 6 + 98 + 75);
    EXPECT_EQ(SplitYForPointer(3, 2, 0), 166 + 150);
    EXPECT_EQ(SplitYForPointer(600, 2, 0), 600);
    state = {1, 6, 224, SplitYForPointer(0, 1, 6)};
    MainLayout layout = ComputeMainLayout(state, {960, 686});
    EXPECT_EQ(layout.fileList.height(), 0);
    EXPECT_EQ(layout.gpsInfo.top(), layout.toolBar.bottom() + 1);
}

}  // namespace
}  // namespace kx

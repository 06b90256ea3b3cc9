// The G-sensor graph: the moving window and its clamps, the cells of a recording, and the
// drawn graph with its frames and clicks.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "timeline/TimelineFixture.h"
#include "ui/timeline/CKvn3GFLine.h"
#include "ui/timeline/TimelineColors.h"

namespace kx {
namespace {

struct Sample {
    std::uint32_t ms;
    int x, y, z;
};

std::vector<std::uint8_t> Records(std::initializer_list<Sample> samples) {
    std::vector<std::uint8_t> bytes;
    auto put16 = [&](int value) {
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        bytes.push_back(static_cast<std::uint8_t>(v));
    };
    for (const Sample& s : samples) {
        for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(s.ms >> shift));
        put16(s.x);
        put16(s.y);
        put16(s.z);
    }
    return bytes;
}

GraphCells Cells(int duration, int span, const std::vector<std::uint8_t>& bytes) {
    GraphCells cells;
    cells.Reset(duration, span);
    cells.Accumulate(bytes.data(), bytes.size());
    return cells;
}

TEST(GraphCells, PeakDeviationFromTheMovingAverage) {
    // The first sample has nothing to compare with.
    EXPECT_EQ(Cells(60, 1, Records({{0, 100, -100, 250}})).values[0][0], 0);
    // 0, 0, 0, then 100 in the same cell: 100 above the average of the window.
    GraphCells jump =
        Cells(60, 1, Records({{0, 0, 0, 0}, {100, 0, 0, 0}, {200, 0, 0, 0}, {300, 100, 0, -40}}));
    EXPECT_EQ(jump.values[0][0], 100);
    EXPECT_EQ(jump.values[1][0], 0);
    EXPECT_EQ(jump.values[2][0], -40);
    // Raw values are cut to +-250 before they enter the window: 1000 counts as 250, and the
    // following 0 is 125 below the average (0 + 250) / 2.
    GraphCells cut = Cells(60, 1, Records({{0, 0, 0, 0}, {100, 1000, -1000, 0}, {1000, 0, 0, 0}}));
    EXPECT_EQ(cut.values[0][0], 250);
    EXPECT_EQ(cut.values[1][0], -250);
    EXPECT_EQ(cut.values[0][1], -125);
    EXPECT_EQ(cut.values[1][1], 125);
}

TEST(GraphCells, WindowKeepsTheLastTwentyValues) {
    std::vector<std::uint8_t> bytes;
    // 20 samples of 100 in cell 0, 19 of 0 in cell 1, then 10 in cell 2: the window then holds
    // one 100 and nineteen 0s, average 5, so cell 2 holds 5 (a window one longer or shorter
    // would give 1 or 10).
    std::vector<Sample> samples;
    for (int i = 0; i < 20; ++i) samples.push_back({static_cast<std::uint32_t>(i * 10), 100, 0, 0});
    for (int i = 0; i < 19; ++i)
        samples.push_back({static_cast<std::uint32_t>(1000 + i * 10), 0, 0, 0});
    samples.push_back({2000, 10, 0, 0});
    for (const Sample& s : samples) {
        std::vector<std::uint8_t> one = Records({s});
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    GraphCells cells = Cells(60, 1, bytes);
    EXPECT_EQ(cells.values[0][2], 5);
    EXPECT_EQ(cells.values[0][1], -100);  // the first 0 after twenty 100s
}

TEST(GraphCells, CellsOfARecordingAndSamplesBeyondThem) {
    struct Case {
        int duration, span, count;
    } cases[] = {{60, 1, 60}, {125, 3, 41}, {0, 1, 0}, {600, 1, 60}};
    for (const Case& c : cases) {
        GraphCells cells = Cells(c.duration, c.span, {});
        EXPECT_EQ(cells.count, c.count) << c.duration;
        EXPECT_EQ(cells.secondsPerCell, c.span);
    }
    // 3 s cells: a sample at 123 s lies in cell 41, beyond the last; it and all after it are
    // ignored even when a later one would fit.
    GraphCells cells = Cells(
        125, 3, Records({{0, 0, 0, 0}, {122000, 50, 0, 0}, {123000, 90, 0, 0}, {0, 200, 0, 0}}));
    EXPECT_EQ(cells.values[0][40], 50);
    EXPECT_EQ(cells.values[0][0], 0);
    // A truncated last record is not read.
    std::vector<std::uint8_t> bytes = Records({{0, 0, 0, 0}, {100, 80, 0, 0}});
    bytes.pop_back();
    EXPECT_EQ(Cells(60, 1, bytes).values[0][0], 0);
}

TEST(GraphCells, RowsFromTopToBottom) {
    GraphCells cells;
    cells.Reset(60, 1);
    cells.values[0][0] = 150;
    cells.values[0][1] = 200;  // drawn like 150
    cells.values[0][2] = 0;
    cells.values[0][3] = -150;
    cells.values[0][4] = -400;
    cells.ToRows(65);
    EXPECT_EQ(cells.values[0][0], 0);
    EXPECT_EQ(cells.values[0][1], 0);
    EXPECT_EQ(cells.values[0][2], 32);
    EXPECT_EQ(cells.values[0][3], 64);
    EXPECT_EQ(cells.values[0][4], 64);
}

class GraphWidget : public testing::TestWithParam<int> {
  protected:
    int s() const { return GetParam(); }
    test::MsgRecorder owner;
    bool busy = false;
};

TEST_P(GraphWidget, DrawsBackgroundsLinesAndFrames) {
    CKvn3GFLine graph(
        &owner, [this] { return busy; }, s());
    graph.resize(480 * s(), kGraphHeightUnits * s());
    graph.show();
    std::vector<std::uint8_t> bytes = Records({{0, 0, 0, 0}, {500, 0, 0, 0}, {5000, 150, 0, 0}});
    graph.Load(30, bytes.data(), bytes.size(), 1);
    const int cell = 8 * s();
    ASSERT_EQ(graph.cellWidth(), cell);
    QImage image = test::Grab(graph);
    // Every line starts at (0, 41); axis 3 is drawn last.
    EXPECT_EQ(image.pixelColor(0, kGraphLineStartY), skin::kAxisColors[2]);
    // Axis 1 reaches the top row at the end of cell 5.
    EXPECT_EQ(image.pixelColor(6 * cell, 0), skin::kAxisColors[0]);
    // The recorded image over the 30 cells, the no-data image after them: they differ.
    const QImage recorded = image.copy(10 * cell, 2, 4, 4);
    const QImage noData = image.copy(40 * cell, 2, 4, 4);
    EXPECT_NE(recorded, noData);

    graph.SetPosition(12);
    image = test::Grab(graph);
    EXPECT_EQ(image.pixelColor(12 * cell, 20), timeline::kCurrentFrame);
    EXPECT_EQ(image.pixelColor(12 * cell + 1, 20), timeline::kCurrentFrame);
    EXPECT_EQ(image.pixelColor(13 * cell - 1, 20), timeline::kCurrentFrame);
    // Positions beyond the cells leave the frame where it is.
    graph.SetPosition(45);
    EXPECT_EQ(graph.currentCell(), 12);

    graph.Clear();
    EXPECT_EQ(graph.currentCell(), -1);
    EXPECT_EQ(graph.cells().count, 0);
    image = test::Grab(graph);
    EXPECT_NE(image.copy(10 * cell, 2, 4, 4), recorded);
}

TEST_P(GraphWidget, ClicksPostTheCellsSecondsUntilPlaybackReachesIt) {
    CKvn3GFLine graph(
        &owner, [this] { return busy; }, s());
    graph.resize(480 * s(), kGraphHeightUnits * s());
    graph.show();
    graph.Load(125, nullptr, 0, 3);  // 41 cells of 3 s
    const int cell = 8 * s();
    QTest::mouseClick(&graph, Qt::LeftButton, {}, QPoint(10 * cell + 1, 5));
    QTest::mouseClick(&graph, Qt::LeftButton, {}, QPoint(41 * cell + 1, 5));  // no data there
    busy = true;
    QTest::mouseClick(&graph, Qt::LeftButton, {}, QPoint(2 * cell + 1, 5));  // a play change
    ASSERT_EQ(owner.Messages().size(), 1u);
    EXPECT_EQ(owner.Messages()[0], (test::PostedMsg{Msg::Seek, 3, 30}));
    EXPECT_EQ(graph.clickedCell(), 10);
    EXPECT_EQ(test::Grab(graph).pixelColor(10 * cell, 30), timeline::kClickFrame);
    graph.SetPosition(31);
    EXPECT_EQ(graph.clickedCell(), -1);
}

TEST_P(GraphWidget, ScaleSetBeforeTheDataOfARecordingThatPlays) {
    CKvn3GFLine graph(&owner, {}, s());
    graph.resize(480 * s(), kGraphHeightUnits * s());
    graph.show();
    graph.SetScale(2, 90);  // limited to 60 by the load
    std::vector<std::uint8_t> bytes = Records({{0, 0, 0, 0}, {118000, 60, 0, 0}});
    graph.Load(-1, bytes.data(), bytes.size(), 7);
    EXPECT_EQ(graph.cells().secondsPerCell, 2);
    EXPECT_EQ(graph.cells().count, 60);
    EXPECT_EQ(graph.cells().values[0][59], 60);
    EXPECT_EQ(graph.accessibleName(), "CKvn3GFLine");
    EXPECT_EQ(graph.accessibleDescription(), "60 cells of 2 s");
}

TEST(GraphWidgetNarrow, NarrowControlDrawsTwoPixelCellsOnAHundredTwentyPixels) {
    test::MsgRecorder owner;
    CKvn3GFLine graph(&owner, {}, 1);
    graph.resize(100, kGraphHeightUnits);
    graph.show();
    EXPECT_EQ(graph.drawWidth(), 120);
    EXPECT_EQ(graph.cellWidth(), 2);
}

INSTANTIATE_TEST_SUITE_P(Scales, GraphWidget, testing::Values(1, 2));

}  // namespace
}  // namespace kx

// The timeline control: rows, bands, ticks and frames drawn at both display scales, the clicks
// and the messages they post, the recording row, and the day change of a recording that runs
// past midnight.
#include <gtest/gtest.h>

#include <QTest>
#include <thread>

#include "timeline/TimelineFixture.h"
#include "ui/timeline/CKvnTimeLine.h"
#include "ui/timeline/TimelineColors.h"

namespace kx {
namespace {

using namespace timeline;

constexpr std::int32_t kDay = 20190512;

// 08:30:00 parking (65 s), 10:14:00 event and 10:15:00 normal on one day.
void FillList(test::FileListRecorder& list) {
    list.Add(test::Recording(kDay, 101500, 60, 0));
    list.Add(test::Recording(kDay, 101400, 60, 1));
    list.Add(test::Recording(kDay, 83000, 65, 2));
    list.BuildDayMap();
}

class TimeLineAtScale : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        FillList(list);
        timeline = std::make_unique<CKvnTimeLine>(&owner, &list, &list.playChange, s());
        timeline->resize(480 * s(), kTimelineHeightUnits * s());
        timeline->show();
        timeline->SetDayMap(list.head(), true);
    }
    int s() const { return GetParam(); }
    int hc() const { return 20 * s(); }
    int mc() const { return 8 * s(); }
    // Centre of a cell of row 0 (hours), 1 (minutes) or 2 (recording).
    QPoint Centre(int row, int cell) const {
        return {cell * (row == 0 ? hc() : mc()) + (row == 0 ? hc() : mc()) / 2,
                (21 + 30 * row) * s()};
    }
    QColor At(const QImage& image, QPoint point) const { return image.pixelColor(point); }

    test::MsgRecorder owner;
    test::FileListRecorder list;
    std::unique_ptr<CKvnTimeLine> timeline;
};

TEST_P(TimeLineAtScale, RowsBandsTicksAndFrames) {
    ASSERT_EQ(timeline->hourCellWidth(), hc());
    ASSERT_EQ(timeline->minuteCellWidth(), mc());
    EXPECT_EQ(timeline->currentHour(), 8);  // the first hour of the day with an entry
    QImage image = test::Grab(*timeline);
    EXPECT_EQ(At(image, Centre(0, 8)), LevelColor(3));   // parking
    EXPECT_EQ(At(image, Centre(0, 10)), LevelColor(2));  // event outranks normal
    EXPECT_EQ(At(image, Centre(0, 9)), kEmptyCell);
    EXPECT_EQ(At(image, Centre(1, 30)), LevelColor(3));  // 08:30:00 for 65 s: minutes 30, 31
    EXPECT_EQ(At(image, Centre(1, 31)), LevelColor(3));
    EXPECT_EQ(At(image, Centre(1, 32)), kEmptyCell);
    for (int cell : {0, 31, 59}) EXPECT_EQ(At(image, Centre(2, cell)), kEmptyCell);
    // Ticks and bands.
    EXPECT_EQ(image.pixelColor(3 * hc(), 15 * s()), kTick);
    EXPECT_EQ(image.pixelColor(3 * hc() + hc() / 2, 15 * s()), kBand);
    EXPECT_EQ(image.pixelColor(10 * mc(), 42 * s()), kTick);  // tall tick at minute 10
    EXPECT_EQ(image.pixelColor(11 * mc(), 42 * s()), kBand);  // short one only from 44 s
    EXPECT_EQ(image.pixelColor(11 * mc(), 45 * s()), kTick);
    EXPECT_EQ(image.pixelColor(20 * mc(), 72 * s()), kTick);      // recording scale
    EXPECT_EQ(image.pixelColor(480 * s() - 1, 75 * s()), kTick);  // right edge
    EXPECT_EQ(image.pixelColor(480 * s() - 1, 15 * s()), kTick);
    // The current hour's double frame: its edge and one pixel inside, the cell within.
    EXPECT_EQ(image.pixelColor(8 * hc(), 21 * s()), kCurrentFrame);
    EXPECT_EQ(image.pixelColor(8 * hc() + 1, 21 * s()), kCurrentFrame);
    EXPECT_EQ(image.pixelColor(9 * hc() - 1, 21 * s()), kCurrentFrame);
    EXPECT_EQ(image.pixelColor(8 * hc() + 2, 21 * s()), LevelColor(3));
    EXPECT_EQ(image.pixelColor(9 * hc() - 3, 21 * s()), LevelColor(3));

    // A 65-second parking recording: 32 cells of 2 s, labels every 20 s.
    timeline->SetRecording(kDay, 8, 30, 8 * 3600 + 30 * 60, 65, 2, 2, false);
    EXPECT_EQ(timeline->filledCells(), 32);
    const char* labels[] = {"30:00", "30:20", "30:40", "31:00", "31:20", "31:40"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(timeline->RecordingLabel(k), labels[k]);
    timeline->SetPosition(3);
    image = test::Grab(*timeline);
    EXPECT_EQ(At(image, Centre(2, 31)), LevelColor(3));
    EXPECT_EQ(At(image, Centre(2, 32)), kEmptyCell);
    EXPECT_EQ(image.pixelColor(1 * mc(), 80 * s()), kCurrentFrame);   // cell 1 framed
    EXPECT_EQ(image.pixelColor(30 * mc(), 50 * s()), kCurrentFrame);  // minute 30 framed
    EXPECT_TRUE(timeline->accessibleDescription().contains("hour 8, minute 30"));
    EXPECT_TRUE(timeline->accessibleDescription().contains("cell 2 of 32"));
    EXPECT_EQ(timeline->accessibleName(), "CKvnTimeLine");
}

TEST_P(TimeLineAtScale, RecordingLabelsLieWholeInTheirStrip) {
    test::DisplayScaleForTest scale(s());
    timeline->SetRecording(kDay, 8, 30, 8 * 3600 + 30 * 60, 65, 2, 2, false);
    const QImage image = test::Grab(*timeline);
    // The ink of the first label within its ten cells: the strip's first and last rows stay
    // free, so no glyph is cut at either edge.
    const int top = 57 * s(), bottom = 71 * s();
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 1; x < 10 * mc(); ++x)
            if (x % mc() != 0 && image.pixelColor(x, y) != kBand) {
                if (first < 0) first = y;
                last = y;
            }
    ASSERT_GE(first, 0) << "no label drawn";
    EXPECT_GT(first, top);
    EXPECT_LT(last, bottom - 1);
}

struct ClickCase {
    const char* name;
    int row, cell;
    bool recording;        // a 65 s recording of span 2 is set first
    bool busy;             // a play change is on its way
    std::intptr_t wParam;  // 0: nothing posted
    std::intptr_t lParam;
};

TEST_P(TimeLineAtScale, ClicksThatCountPostTheirCell) {
    const ClickCase cases[] = {
        {"hour with entries", 0, 10, false, false, 1, 10},
        {"empty hour", 0, 9, false, false, 0, 0},
        {"recorded minute", 1, 31, false, false, 2, 31},
        {"empty minute", 1, 29, false, false, 0, 0},
        {"recording cell", 2, 10, true, false, 3, 20},
        {"past the filled cells", 2, 32, true, false, 0, 0},
        {"recording row without recording", 2, 0, false, false, 0, 0},
        {"busy", 0, 10, false, true, 0, 0},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::MsgRecorder recorder;
        CKvnTimeLine line(&recorder, &list, &list.playChange, s());
        line.resize(480 * s(), kTimelineHeightUnits * s());
        line.show();
        line.SetDayMap(list.head(), true);
        if (c.recording) line.SetRecording(kDay, 8, 30, 8 * 3600 + 30 * 60, 65, 2, 2, false);
        list.busy = c.busy;
        QTest::mouseClick(&line, Qt::LeftButton, {}, Centre(c.row, c.cell));
        if (c.wParam == 0) {
            EXPECT_TRUE(recorder.Messages().empty());
            EXPECT_FALSE(line.clickPending());
            EXPECT_EQ(list.busy, c.busy);
            continue;
        }
        ASSERT_EQ(recorder.Messages().size(), 1u);
        EXPECT_EQ(recorder.Messages()[0], (test::PostedMsg{Msg::Seek, c.wParam, c.lParam}));
        EXPECT_TRUE(list.busy);
        EXPECT_TRUE(line.clickPending());
        QImage image = test::Grab(line);
        const int w = c.row == 0 ? hc() : mc();
        EXPECT_EQ(image.pixelColor(c.cell * w, (21 + 30 * c.row) * s()), kClickFrame);
        // While the jump is pending further clicks are ignored, even when the flag clears.
        list.busy = false;
        QTest::mouseClick(&line, Qt::LeftButton, {}, Centre(0, 8));
        EXPECT_EQ(recorder.Messages().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeLineAtScale, testing::Values(1, 2));

TEST(TimeLine, PositionEndsAPendingClickAndFollowsTheHour) {
    test::MsgRecorder owner;
    test::FileListRecorder list;
    FillList(list);
    CKvnTimeLine line(&owner, &list, &list.playChange, 1);
    line.resize(480, kTimelineHeightUnits);
    line.show();
    line.SetDayMap(list.head(), true);
    // 10:14:00 event recording of 120 s played from its start: it runs into 10:15 and 10:16.
    line.SetRecording(kDay, 10, 14, 10 * 3600 + 14 * 60, 120, 2, 1, false);
    EXPECT_EQ(line.currentHour(), 10);
    QTest::mouseClick(&line, Qt::LeftButton, {}, QPoint(40 * 8 + 4, 81));  // cell 40: 80 s
    ASSERT_TRUE(line.clickPending());
    line.SetPosition(10);  // cell 5: the highlight on cell 40 stays
    EXPECT_TRUE(line.clickPending());
    line.SetPosition(80);
    EXPECT_FALSE(line.clickPending());
    EXPECT_EQ(line.currentCell(), 40);
    EXPECT_EQ(line.currentMinute(), 15);
    // Past the filled cells nothing moves.
    line.SetPosition(125);
    EXPECT_EQ(line.currentCell(), 40);
}

TEST(TimeLine, RecordingPastMidnightMovesToTheNextDay) {
    test::MsgRecorder owner;
    test::FileListRecorder list;
    list.Add(test::Recording(20200101, 1000, 60));
    list.Add(test::Recording(20191231, 235930, 120));
    list.BuildDayMap();
    CKvnTimeLine line(&owner, &list, &list.playChange, 1);
    line.resize(480, kTimelineHeightUnits);
    line.show();
    line.SetDayMap(list.head(), true);
    EXPECT_EQ(line.shownDate(), 20200101);
    line.SetRecording(20191231, 23, 59, 86370, 120, 2, 0, true);
    EXPECT_EQ(line.shownDate(), 20191231);
    line.SetPosition(20);
    EXPECT_TRUE(owner.Messages().empty());
    line.SetPosition(40);  // 00:00:10 of the next day
    ASSERT_EQ(owner.Messages().size(), 1u);
    EXPECT_EQ(owner.Messages()[0], (test::PostedMsg{Msg::Seek, -1, 20200101}));
    EXPECT_EQ(line.shownDate(), 20200101);
    EXPECT_EQ(line.currentHour(), 0);
    EXPECT_EQ(line.currentMinute(), 0);
    // The first day of the year shows the minute the recording spilled into.
    QImage image = test::Grab(line);
    EXPECT_EQ(image.pixelColor(4, 51), LevelColor(1));
    // Back before midnight: the previous day again.
    line.SetPosition(0);
    EXPECT_EQ(line.shownDate(), 20191231);
    EXPECT_EQ(owner.Messages().back(), (test::PostedMsg{Msg::Seek, -1, 20191231}));
}

TEST(TimeLine, DayMapWithoutResetKeepsTheCurrentFrames) {
    test::MsgRecorder owner;
    test::FileListRecorder list;
    FillList(list);
    CKvnTimeLine line(&owner, &list, &list.playChange, 1);
    line.resize(480, kTimelineHeightUnits);
    line.show();
    line.SetDayMap(list.head(), true);
    line.SetRecording(kDay, 10, 15, 10 * 3600 + 15 * 60, 60, 1, 0, false);
    line.SetPosition(7);
    line.SetDayMap(list.head(), false);
    EXPECT_EQ(line.currentHour(), 10);
    EXPECT_EQ(line.currentMinute(), 15);
    EXPECT_EQ(line.currentCell(), 7);
    line.SetDayMap(list.head(), true);
    EXPECT_EQ(line.currentHour(), 8);
    EXPECT_EQ(line.currentCell(), -1);
    // A date outside the day chain: empty rows whose clicks do nothing.
    line.SetRecording(20180101, 10, 15, 10 * 3600 + 15 * 60, 60, 1, 0, false);
    EXPECT_EQ(line.shownDay(), nullptr);
    QTest::mouseClick(&line, Qt::LeftButton, {}, QPoint(10 * 20 + 10, 21));
    EXPECT_TRUE(owner.Messages().empty());
    EXPECT_EQ(test::Grab(line).pixelColor(10 * 20 + 10, 21), kEmptyCell);
    // A narrow control still draws 120 pixels with 2-pixel minute cells.
    line.resize(100, kTimelineHeightUnits);
    EXPECT_EQ(line.drawWidth(), 120);
    EXPECT_EQ(line.minuteCellWidth(), 2);
    EXPECT_EQ(line.hourCellWidth(), 5);
}

TEST(TimeLine, DayMapFromAnotherThreadWhilePositionsArrive) {
    test::MsgRecorder owner;
    test::FileListRecorder list;
    FillList(list);
    CKvnTimeLine line(&owner, &list, &list.playChange, 1);
    line.resize(480, kTimelineHeightUnits);
    line.show();
    line.SetDayMap(list.head(), true);
    line.SetRecording(kDay, 8, 30, 8 * 3600 + 30 * 60, 65, 2, 2, false);
    std::thread job([&] {
        for (int i = 0; i < 200; ++i) line.SetDayMap(list.head(), i % 2 == 0);
    });
    for (int i = 0; i < 200; ++i) {
        line.SetPosition(i % 65);
        line.grab();
    }
    job.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(line.shownDate(), kDay);
}

}  // namespace
}  // namespace kx

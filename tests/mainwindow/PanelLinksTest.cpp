// The panels of the main view work together: a recording chosen in the file list plays in the
// control panel, and its place in the day, its G-sensor data and its GPS fixes reach the
// timeline, the graph and the GPS panels; the calendar shows the card's days; a click on the
// graph seeks the playing recording through the control panel.
#include <gtest/gtest.h>

#include <QTest>

#include "app/PlayChange.h"
#include "demo/DemoCard.h"
#include "library/FileEntry.h"
#include "mainwindow/DemoCardViewer.h"
#include "mainwindow/MainWindowFixture.h"
#include "ui/library/CFileListDlg.h"
#include "ui/map/CGpsInfoDlg.h"
#include "ui/player/panel/CDispCtrlDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnTimeBar.h"
#include "ui/timeline/CKvn3GFLine.h"
#include "ui/timeline/CKvnCalendar.h"
#include "ui/timeline/CKvnTimeLine.h"
#include "ui/timeline/CTimeLineDlg.h"

namespace kx {
namespace {

using test::MainWindowFixture;

int RowOf(const CFileListDlg& list, const std::string& name) {
    for (std::size_t row = 0; row < list.Rows().size(); ++row)
        if (list.Rows()[row]->name == name) return static_cast<int>(row);
    return -1;
}

TEST(PanelLinksTest, APlayingRecordingFeedsTheTimelineGraphAndGpsPanels) {
    MainWindowFixture fixture({"cardA"});
    demo::CardOptions options;
    options.seconds = 6;
    options.frontWidth = 320;
    options.frontHeight = 180;
    options.rearWidth = 160;
    options.rearHeight = 90;
    demo::CardResult card = demo::MakeDemoCard(fixture.Volume("cardA"), options);
    ASSERT_TRUE(card.ok) << card.error;
    fixture.StartUp();
    CMainView& view = fixture.View();
    auto* list = dynamic_cast<CFileListDlg*>(view.fileListPanel());
    auto* control = dynamic_cast<CDispCtrlDlg*>(view.controlPanel());
    auto* timeline = dynamic_cast<CTimeLineDlg*>(view.timelinePanel());
    ASSERT_TRUE(list && control && timeline);

    // The scan's days reach the calendar and the day map the timeline.
    EXPECT_EQ(timeline->calendar()->shownYear(), 2026);
    EXPECT_EQ(timeline->calendar()->shownMonth(), 12);
    ASSERT_NE(timeline->timeLine()->shownDay(), nullptr);

    const QString emptyLatitude = view.gpsInfoDlg()->latitudeText();
    const int row = RowOf(*list, "20261209_081700_NF");  // GPS and G-sensor data inside the MP4
    ASSERT_GE(row, 0);
    ViewerPlayChange().SetBusy(false);
    list->ActivateRow(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->started(); }, 20000));
    EXPECT_EQ(control->frontName(), "20261209_081700_NF");

    EXPECT_EQ(timeline->timeLine()->shownDate(), 20261209);
    EXPECT_EQ(timeline->timeLine()->currentHour(), 8);
    EXPECT_EQ(timeline->timeLine()->currentMinute(), 17);
    EXPECT_GT(timeline->graph()->cells().count, 0);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return view.gpsInfoDlg()->latitudeText() != emptyLatitude; }, 10000))
        << "no GPS fix reached the information panel";

    // A click on the graph (5 seconds from the start) seeks through the control panel.
    control->TogglePlay();  // paused, the position stays where the seek puts it
    MainWindowFixture::Process();
    ASSERT_LT(control->timeBar().value(), 5);
    postMsg(timeline, Msg::Seek, 3, 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->timeBar().value() == 5; }, 5000))
        << "time bar at " << control->timeBar().value() << " s";

    // Stop closes the recording: the information panel returns to its empty speed and position.
    const QString emptySpeed = CGpsInfoDlg(1, nullptr).speedText();
    ASSERT_NE(view.gpsInfoDlg()->speedText(), emptySpeed);
    control->Button(static_cast<int>(Msg::CommandStop))->click();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return view.gpsInfoDlg()->speedText() == emptySpeed; }, 5000));
    EXPECT_EQ(view.gpsInfoDlg()->latitudeText().toStdString(), emptyLatitude.toStdString());
    EXPECT_EQ(view.gpsInfoDlg()->longitudeText().toStdString(),
              CGpsInfoDlg(1, nullptr).longitudeText().toStdString());
}

// The timeline's rows as they show a recording, or nothing.
struct TimelineShows {
    std::int32_t date;
    int hour, minute, filledCells;
    std::int32_t calendarDate;
    bool operator==(const TimelineShows&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TimelineShows& shows) {
    return out << shows.date << " " << shows.hour << ":" << shows.minute << " cells "
               << shows.filledCells << " calendar " << shows.calendarDate;
}

TimelineShows ShownBy(const CTimeLineDlg& timeline) {
    const CKvnTimeLine& line = *timeline.timeLine();
    return {line.shownDate(), line.currentHour(), line.currentMinute(), line.filledCells(),
            timeline.calendar()->selectedDate()};
}

TEST(PanelLinksTest, TheTimelineFollowsPlayNextIntoTheNextDayAndEmptiesOnStop) {
    test::DemoCardViewer viewer;
    CTimeLineDlg& timeline = *viewer.timeline;
    viewer.Activate("20261209_174500_MF");
    ASSERT_TRUE(viewer.WaitPlaying("20261209_174500_MF"));
    EXPECT_EQ(ShownBy(timeline), (TimelineShows{20261209, 17, 45, 2, 20261209}));

    // The recording ends; Play next moves to the first front recording of the next day.
    ASSERT_TRUE(viewer.WaitPlaying("20261210_073000_NF"));
    EXPECT_EQ(ShownBy(timeline), (TimelineShows{20261210, 7, 30, 2, 20261210}));

    // Stop: the seconds row empties with its labels, and no minute is marked as playing.
    viewer.control->Button(static_cast<int>(Msg::CommandStop))->click();
    MainWindowFixture::Process();
    EXPECT_EQ(timeline.timeLine()->filledCells(), 0);
    EXPECT_EQ(timeline.timeLine()->currentCell(), -1);
    EXPECT_EQ(timeline.timeLine()->currentMinute(), -1);
    EXPECT_EQ(timeline.timeLine()->RecordingLabel(0), QString());
    EXPECT_TRUE(viewer.warnings().empty());
}

TEST(PanelLinksTest, ACardPulledWhilePlayingEmptiesTheTimelinesSecondsRow) {
    test::DemoCardViewer viewer({}, /*watch=*/true);
    viewer.Activate("20261209_081500_NF");
    ASSERT_TRUE(viewer.WaitPlaying("20261209_081500_NF"));
    ASSERT_GT(viewer.timeline->timeLine()->filledCells(), 0);
    std::filesystem::remove_all(viewer.fixture.Volume("cardA"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return viewer.timeline->timeLine()->filledCells() == 0 && !viewer.control->started();
        },
        10000));
    EXPECT_EQ(viewer.timeline->timeLine()->RecordingLabel(0), QString());
}

}  // namespace
}  // namespace kx

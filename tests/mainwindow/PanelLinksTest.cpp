// The panels of the main view work together: a recording chosen in the file list plays in the
// control panel, and its place in the day, its G-sensor data and its GPS fixes reach the
// timeline, the graph and the GPS panels; the calendar shows the card's days; a click on the
// graph seeks the playing recording through the control panel.
#include <gtest/gtest.h>

#include <QTest>

#include "app/PlayChange.h"
#include "demo/DemoCard.h"
#include "library/FileEntry.h"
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

}  // namespace
}  // namespace kx

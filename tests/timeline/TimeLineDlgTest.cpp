// The timeline panel: its layout, the requests of its children (0x468), the jumps by hour and
// minute with the recording's minute window and the choice of a recording by time, and a look
// at the whole panel at both display scales.
#include <gtest/gtest.h>

#include <QTest>

#include "base/LanguageTable.h"
#include "platform/qt/InterfaceFonts.h"
#include "timeline/TimelineFixture.h"
#include "ui/timeline/CKvn3GFLine.h"
#include "ui/timeline/CKvnCalendar.h"
#include "ui/timeline/CKvnTimeLine.h"
#include "ui/timeline/CTimeLineDlg.h"
#include "ui/timeline/TimelineColors.h"

namespace kx {
namespace {

constexpr std::int32_t kDay = 20190512;

struct Panel {
    test::FileListRecorder list;
    test::PlayerRecorder player;
    std::unique_ptr<CTimeLineDlg> dlg;

    void Open(int width = 800, int s = 1) {
        list.BuildDayMap();
        dlg = std::make_unique<CTimeLineDlg>(&list, &player, &list.playChange, s);
        dlg->resize(width, 152 * s + 27);
        dlg->show();
        dlg->timeLine()->SetDayMap(list.head(), true);
    }
    void Send(std::intptr_t wParam, std::intptr_t lParam) {
        postMsg(dlg.get(), Msg::Seek, wParam, lParam);
        QCoreApplication::sendPostedEvents(dlg.get());
    }
    // Clicks a cell of the timeline's row (0 hours, 1 minutes, 2 recording) and delivers the
    // request to the panel.
    void Click(int row, int cell) {
        CKvnTimeLine* line = dlg->timeLine();
        const int w = row == 0 ? line->hourCellWidth() : line->minuteCellWidth();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(cell * w + w / 2, 21 + 30 * row));
        QCoreApplication::sendPostedEvents(dlg.get());
    }
    void Started(const FileEntry& entry, int hour = -1, int minute = -1) {
        list.busy = false;
        dlg->RecordingStarted(
            entry, entry.date, hour >= 0 ? hour : entry.time / 10000,
            minute >= 0 ? minute : entry.time / 100 % 100,
            entry.time / 10000 * 3600 + entry.time / 100 % 100 * 60 + entry.time % 100, false);
    }
};

TEST(TimeLineDlg, LayoutBesideTheCalendar) {
    struct Case {
        int width, s, timelineWidth;
    } cases[] = {{800, 1, 480}, {500 + 221, 1, 480}, {450 + 221, 1, 360}, {1600, 2, 1080}};
    for (const Case& c : cases) {
        Panel panel;
        panel.Open(c.width, c.s);
        const int x = c.width - c.timelineWidth - 12;
        EXPECT_EQ(panel.dlg->calendar()->geometry(), QRect(12, 11, 161 * c.s, 152 * c.s + 6));
        EXPECT_EQ(panel.dlg->timeLine()->geometry(), QRect(x, 11, c.timelineWidth, 86 * c.s));
        EXPECT_EQ(panel.dlg->graph()->geometry(),
                  QRect(x, 86 * c.s + 18, c.timelineWidth, 65 * c.s));
        EXPECT_EQ(panel.dlg->timeLine()->hourCellWidth() * 24, c.timelineWidth);
        EXPECT_EQ(panel.dlg->timeLine()->minuteCellWidth() * 60, c.timelineWidth);
    }
}

TEST(TimeLineDlg, RequestsOfTheChildren) {
    Panel panel;
    panel.list.Add(test::Recording(kDay, 101500, 60));
    panel.list.Add(test::Recording(20190511, 90000, 60));
    panel.Open();
    panel.dlg->calendar()->SetDates({kDay, 20190511});

    panel.Send(-1, 20190511);  // a recording crossed into another day
    EXPECT_EQ(panel.dlg->calendar()->selectedDate(), 20190511);

    QTest::mouseClick(panel.dlg->calendar(), Qt::LeftButton, {},
                      panel.dlg->calendar()->DayRect(12).center());
    QCoreApplication::sendPostedEvents(panel.dlg.get());
    QTest::mouseClick(panel.dlg->calendar(), Qt::LeftButton, {},
                      panel.dlg->calendar()->DayRect(12).center());
    QCoreApplication::sendPostedEvents(panel.dlg.get());
    EXPECT_EQ(panel.list.filters, (std::vector<std::int32_t>{kDay, 0}));

    // A recording cell or a graph cell: a seek, and the play change is over.
    panel.list.busy = true;
    panel.Send(3, 40);
    EXPECT_EQ(panel.player.seeks, (std::vector<int>{40}));
    EXPECT_FALSE(panel.list.busy);
}

TEST(TimeLineDlg, MinuteInsideThePlayingRecordingSeeksToIt) {
    Panel panel;
    panel.list.Add(test::Recording(kDay, 105930, 60));
    panel.list.playingRow = 0;
    panel.Open();
    panel.Started(*panel.list.ListedRows()[0]);
    panel.dlg->Position(30000);  // 11:00:00: the timeline shows hour 11
    ASSERT_EQ(panel.dlg->timeLine()->currentHour(), 11);
    panel.Click(1, 0);
    EXPECT_EQ(panel.player.seeks, (std::vector<int>{30}));
    EXPECT_TRUE(panel.list.played.empty());
    EXPECT_FALSE(panel.list.busy);
    EXPECT_EQ(panel.dlg->minuteWindow().first, 1100);

    // Once playback is cleared the minute is no longer inside a recording: the same row is
    // chosen again, which is the playing one, so the player goes back to its start.
    panel.dlg->Clear();
    EXPECT_TRUE(panel.dlg->minuteWindow().empty());
    EXPECT_EQ(panel.dlg->graph()->cells().count, 0);
    panel.dlg->timeLine()->SetPosition(31);  // ends the pending click
    panel.Click(1, 0);
    EXPECT_TRUE(panel.list.played.empty());
    EXPECT_EQ(panel.player.seeks.size(), 1u);
}

TEST(TimeLineDlg, MinuteOfAShortRecordingReselectsItAndSeeksToItsStart) {
    Panel panel;
    panel.list.Add(test::Recording(kDay, 101520, 30));
    panel.list.playingRow = 0;
    panel.Open();
    panel.Started(*panel.list.ListedRows()[0]);
    EXPECT_TRUE(panel.dlg->minuteWindow().empty());
    panel.Click(1, 15);
    EXPECT_TRUE(panel.list.played.empty());
    EXPECT_EQ(panel.player.seeks, (std::vector<int>{0}));
    EXPECT_FALSE(panel.list.busy);
}

TEST(TimeLineDlg, JumpsThatStartAnotherRecording) {
    struct Case {
        const char* name;
        int row, cell;
        std::pair<int, std::int32_t> played;
    } cases[] = {
        // The 10:14:00 recording covers 10:15:00 (it ends there); 10:15:00 starts exactly at
        // the moment and is passed over: the earlier one plays from 60 s in.
        {"minute 15", 1, 15, {1, 101500}},
        // An hour: its first recorded minute, 10:14.
        {"hour 10", 0, 10, {1, 101400}},
        {"hour 8", 0, 8, {2, 83000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel panel;
        panel.list.Add(test::Recording(kDay, 101500, 60));
        panel.list.Add(test::Recording(kDay, 101400, 60));
        panel.list.Add(test::Recording(kDay, 83000, 60));
        panel.Open();
        panel.dlg->timeLine()->SetRecording(kDay, 10, 14, 0, 0, 1, 0, false);  // shows hour 10
        panel.Click(c.row, c.cell);
        ASSERT_EQ(panel.list.played.size(), 1u);
        EXPECT_EQ(panel.list.played[0], c.played);
        EXPECT_TRUE(panel.player.seeks.empty());
        EXPECT_TRUE(panel.list.busy);  // until the player reports the start
    }
}

TEST(TimeLineDlg, EmptyHourAndMinuteDoNothing) {
    Panel panel;
    panel.list.Add(test::Recording(kDay, 101400, 60));
    panel.Open();
    panel.Click(0, 9);
    panel.Click(1, 40);
    EXPECT_TRUE(panel.list.played.empty());
    EXPECT_TRUE(panel.player.seeks.empty());
    EXPECT_FALSE(panel.list.busy);
    EXPECT_FALSE(panel.dlg->timeLine()->clickPending());
}

TEST(TimeLineDlg, RecordingCrossingMidnightMovesTheCalendar) {
    Panel panel;
    panel.list.Add(test::Recording(20190513, 1000, 60));
    panel.list.Add(test::Recording(kDay, 235930, 120));
    panel.list.playingRow = 1;
    panel.Open();
    panel.dlg->calendar()->SetDates({kDay, 20190513});
    panel.Started(*panel.list.ListedRows()[1]);
    EXPECT_EQ(panel.dlg->calendar()->selectedDate(), kDay);
    panel.dlg->Position(45000);
    QCoreApplication::sendPostedEvents(panel.dlg.get());
    EXPECT_EQ(panel.dlg->calendar()->selectedDate(), 20190513);
    EXPECT_EQ(panel.dlg->timeLine()->shownDate(), 20190513);
    // Minute 00:01 of the next day lies in the recording's window: 90 s in.
    panel.Click(1, 1);
    EXPECT_EQ(panel.player.seeks, (std::vector<int>{90}));
}

// The whole panel with a day of recordings, a playing recording and its graph, at both
// scales. KX_TIMELINE_PNG names a folder to keep the pictures in.
TEST(TimeLineDlg, WholePanelAtBothScales) {
    for (int s : {1, 2}) {
        ViewerFonts() = InterfaceFonts{};
        ViewerFonts().Select(ViewerLanguage().name(), s);
        Panel panel;
        panel.list.Add(test::Recording(kDay, 174500, 600, 3));
        panel.list.Add(test::Recording(kDay, 120000, 3600, 2));
        panel.list.Add(test::Recording(kDay, 101500, 120, 0));
        panel.list.Add(test::Recording(kDay, 101400, 60, 1));
        panel.list.Add(test::Recording(kDay, 100000, 840, 0));
        panel.list.Add(test::Recording(kDay, 83000, 180, 0));
        panel.Open(1100 * s, s);
        panel.dlg->calendar()->SetDates({kDay, 20190508, 20190503, 20190420});
        FileEntry& playing = *panel.list.ListedRows()[4];
        panel.Started(playing);
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 840 * 4; ++i) {
            const std::uint32_t ms = static_cast<std::uint32_t>(i * 250);
            const int bump = (i % 97 == 0) ? 120 : (i % 13) - 6;
            const int values[3] = {bump, (i % 7) * 3 - 9, 128 + ((i % 31 == 0) ? -90 : i % 5)};
            for (int shift : {24, 16, 8, 0})
                bytes.push_back(static_cast<std::uint8_t>(ms >> shift));
            for (int v : values) {
                bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
                bytes.push_back(static_cast<std::uint8_t>(v));
            }
        }
        panel.dlg->graph()->Load(playing.duration, bytes.data(), bytes.size(), playing.spanMinutes);
        panel.dlg->Position(400000);
        QImage image = test::Grab(*panel.dlg);
        if (QByteArray dir = qgetenv("KX_TIMELINE_PNG"); !dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + QString::asprintf("/timeline-s%d.png", s));

        EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), timeline::kBand);
        const QRect line = panel.dlg->timeLine()->geometry();
        EXPECT_EQ(image.pixelColor(line.x() + 10 * line.width() / 24 + 4 * s, line.y() + 21 * s),
                  timeline::LevelColor(2));
        EXPECT_EQ(panel.dlg->accessibleName(), "CTimeLineDlg");
        EXPECT_TRUE(panel.dlg->timeLine()->accessibleDescription().contains("hour 10, minute 6"));
    }
    ViewerFonts() = InterfaceFonts{};
    ViewerFonts().Select(ViewerLanguage().name(), 1);
}

}  // namespace
}  // namespace kx

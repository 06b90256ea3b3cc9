// The timeline panel's arithmetic: minute windows, the timeline's width, choosing a recording by
// time, and the calendar's day counting.
#include <gtest/gtest.h>

#include "platform/CalendarMath.h"
#include "timeline/TimelineFixture.h"
#include "ui/timeline/TimelineRules.h"

namespace kx {
namespace {

struct WindowCase {
    std::int32_t start;
    int duration;
    int first, last, offset;
};

TEST(MinuteWindow, FirstWholeMinuteToTheMinuteOfTheEnd) {
    const WindowCase cases[] = {
        {105930, 60, 1100, 1100, 30},  // starts mid-minute: the next minute comes first
        {101500, 59, 1015, 1015, 0},   // starts on a whole minute
        {101520, 30, -1, -1, 0},       // ends inside its first minute: nothing to choose
        {101500, 60, 1015, 1016, 0},
        {235930, 120, 0, 1, 30},  // carried past midnight into hour 00
        {105940, 20, 1100, 1100, 20},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.start);
        MinuteWindow window = ComputeMinuteWindow(c.start, c.duration);
        EXPECT_EQ(window.first, c.first);
        EXPECT_EQ(window.last, c.last);
        if (c.first >= 0) {
            EXPECT_EQ(window.offset, c.offset);
        }
    }
}

TEST(MinuteWindow, SecondsToAChosenMinute) {
    MinuteWindow window = ComputeMinuteWindow(105930, 60);
    EXPECT_EQ(SecondsToWindowMinute(window, 0, 1100), 30);
    EXPECT_EQ(SecondsToWindowMinute(window, 0, 1059), std::nullopt);
    EXPECT_EQ(SecondsToWindowMinute(window, 0, 1101), std::nullopt);
    EXPECT_EQ(SecondsToWindowMinute(window, 1, 1100), std::nullopt);  // another day

    MinuteWindow midnight = ComputeMinuteWindow(235930, 120);
    EXPECT_EQ(SecondsToWindowMinute(midnight, 1, 0), 30);
    EXPECT_EQ(SecondsToWindowMinute(midnight, 1, 1), 90);
    EXPECT_EQ(SecondsToWindowMinute(midnight, 0, 1), std::nullopt);  // 00:01 of the same day

    EXPECT_EQ(SecondsToWindowMinute(ComputeMinuteWindow(101520, 30), 0, 1015), std::nullopt);
}

TEST(TimelineWidth, WholeEvenNumberOfSixtyPixelBlocks) {
    const int rest = 193 + 28;  // what the calendar and the margins take at scale 1
    EXPECT_EQ(TimelineWidth(500 + rest, 1), 480);
    EXPECT_EQ(TimelineWidth(450 + rest, 1), 360);
    EXPECT_EQ(TimelineWidth(960 + rest, 1), 960);
    EXPECT_EQ(TimelineWidth(100 + rest, 1), 100);  // 120 or less stays as it is
    EXPECT_EQ(TimelineWidth(1000 + 193 * 2 + 28, 2), 960);
}

// Rows newest first, as the file list holds them.
struct Rows {
    test::FileListRecorder list;
    explicit Rows(std::vector<std::unique_ptr<FileEntry>> entries) {
        for (auto& entry : entries) list.Add(std::move(entry));
        list.BuildDayMap();
    }
    TimeChoice Choose(std::int32_t date, std::int32_t time, int from = 0) {
        return ChooseRowByTime(list.ListedRows(), date, time, from);
    }
};

std::vector<std::unique_ptr<FileEntry>> Make(std::initializer_list<FileEntry*> entries) {
    std::vector<std::unique_ptr<FileEntry>> result;
    for (FileEntry* entry : entries) result.emplace_back(entry);
    return result;
}

TEST(ChooseRowByTime, StartingAtTheMomentIsPassedOverEndingAtItCovers) {
    Rows rows(Make({test::Recording(20190512, 101500, 60).release(),
                    test::Recording(20190512, 101400, 60).release()}));
    TimeChoice choice = rows.Choose(20190512, 101500);
    EXPECT_EQ(choice.row, 1);
    EXPECT_EQ(choice.hhmmss, 101500);
}

TEST(ChooseRowByTime, CasesOfTheWalk) {
    Rows rows(Make({
        test::Recording(20190513, 3000, 60).release(),            // 0: next day 00:30
        test::Recording(20190512, 235930, 120).release(),         // 1: runs past midnight
        test::Recording(20190512, 120000, 60, 0, 'F').release(),  // 2: front of 12:00
        test::Recording(20190512, 120000, 60, 0, 'R').release(),  // 3: its rear partner
        test::Recording(20190512, 110000, 60).release(),          // 4
    }));
    // The previous day's recording covers 00:01 of the next day: 24 hours are added.
    TimeChoice midnight = rows.Choose(20190513, 100, 0);
    EXPECT_EQ(midnight.row, 1);
    EXPECT_EQ(midnight.hhmmss, 240100);
    // A gap at 11:30: nothing covers it; the earliest recording after it is the 12:00 rear
    // file, and its front partner listed just before it plays instead.
    TimeChoice gap = rows.Choose(20190512, 113000, 2);
    EXPECT_EQ(gap.row, 2);
    // Inside 11:00-11:01.
    EXPECT_EQ(rows.Choose(20190512, 110000 + 100, 2).row, 4);
    // A start position past the end: the oldest row is the earliest at or after the moment.
    EXPECT_EQ(rows.Choose(20190512, 100000, 5).row, 4);
    // Later than everything listed and not covered by row 0 of another date: nothing.
    EXPECT_EQ(rows.Choose(20190514, 100000, 0).row, -1);
}

TEST(ChooseRowByTime, RearFileStaysWhenItsFrontPartnerIsNotListedBeforeIt) {
    Rows rows(Make({test::Recording(20190512, 130000, 60, 0, 'F').release(),
                    test::Recording(20190512, 120000, 60, 0, 'R').release()}));
    EXPECT_EQ(rows.Choose(20190512, 113000).row, 1);
}

TEST(CalendarMath, GregorianMonthsAndDays) {
    EXPECT_EQ(DaysInMonth(2019, 2), 28);
    EXPECT_EQ(DaysInMonth(2020, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2019, 4), 30);
    EXPECT_EQ(DaysInMonth(2019, 13), 0);
    EXPECT_EQ(Weekday(2019, 5, 12), 0);  // a Sunday
    EXPECT_EQ(Weekday(2000, 1, 1), 6);   // a Saturday
    EXPECT_EQ(FollowingDate(20191231), 20200101);
    EXPECT_EQ(FollowingDate(20200228), 20200229);
    EXPECT_EQ(PrecedingDate(20200301), 20200229);
    EXPECT_EQ(PrecedingDate(20190101), 20181231);
    EXPECT_EQ(FollowingDate(20190230), 20190230);  // not a day: unchanged
}

}  // namespace
}  // namespace kx

// The calendar: month header and arrows with their limits, day colours, and the clicks that
// select a day and tell the owner.
#include <gtest/gtest.h>

#include <QDate>
#include <QTest>

#include "timeline/TimelineFixture.h"
#include "ui/skin/CKvnBut.h"
#include "ui/timeline/CKvnCalendar.h"

namespace kx {
namespace {

// The darkest pixel of a rectangle (the text drawn in it).
QColor Darkest(const QImage& image, const QRect& rect) {
    // Starts at white, so a rectangle with no darker pixel gives white. Pixels are ranked by the
    // sum of their three channels, and on a tie the first one found in row order is kept.
    QColor darkest(255, 255, 255);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            QColor c = image.pixelColor(x, y);
            // For example, (5, 5, 5) has a sum of 15 and replaces (188, 188, 188), whose sum is
            // 564.
            if (c.red() + c.green() + c.blue() < darkest.red() + darkest.green() + darkest.blue())
                darkest = c;
        }
    return darkest;
}

// Returns true at the first pixel in the inclusive rectangle whose red is above 200 while green
// and blue are both below 120.
bool HasReddish(const QImage& image, const QRect& rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120) return true;
        }
    return false;
}

// Each test runs once for every value in the Scales instantiation. The owner records the messages
// the calendar posts.
class CalendarAtScale : public testing::TestWithParam<int> {
  protected:
    int s() const { return GetParam(); }
    test::MsgRecorder owner;
};

TEST_P(CalendarAtScale, MonthsBetweenTheOldestAndTheNewestRecording) {
    CKvnCalendar calendar(&owner, s());
    calendar.show();
    // The width is 161 per scale unit and the height is 152 per unit plus a fixed 6, so scale 2
    // gives 322 by 310.
    EXPECT_EQ(calendar.size(), QSize(161 * s(), 152 * s() + 6));
    // The dates are given unsorted. The calendar opens on the newest month, May, and the arrows
    // stay within March to May.
    calendar.SetDates({20190505, 20190312, 20190420, 20190531});
    EXPECT_EQ(calendar.MonthText(), "2019.05");
    EXPECT_FALSE(calendar.forwardButton()->isEnabled());
    EXPECT_TRUE(calendar.backButton()->isEnabled());
    EXPECT_EQ(calendar.backButton()->geometry(), QRect(3, 3, 23 * s(), 19 * s()));

    QTest::mouseClick(calendar.backButton(), Qt::LeftButton);
    EXPECT_EQ(calendar.MonthText(), "2019.04");
    EXPECT_TRUE(calendar.StepMonth(-1));
    EXPECT_EQ(calendar.MonthText(), "2019.03");
    EXPECT_FALSE(calendar.backButton()->isEnabled());
    // At a limit, StepMonth returns false and the shown month does not change.
    EXPECT_FALSE(calendar.StepMonth(-1));  // never February
    EXPECT_EQ(calendar.MonthText(), "2019.03");
    EXPECT_TRUE(calendar.StepMonth(1));
    EXPECT_TRUE(calendar.StepMonth(1));
    EXPECT_FALSE(calendar.StepMonth(1));  // never June
    EXPECT_EQ(calendar.MonthText(), "2019.05");
    // Only the recorded days of the shown month are listed, which here are 20190505 and 20190531.
    EXPECT_TRUE(
        calendar.accessibleDescription().startsWith("2019.05; days with recordings: 5, 31"));
    EXPECT_EQ(calendar.accessibleName(), "CKvnCalendar");
    // The arrows are named by their tooltips from the language table.
    EXPECT_EQ(calendar.backButton()->accessibleName(), QString::fromUtf8("前月"));
    EXPECT_EQ(calendar.forwardButton()->accessibleName(), QString::fromUtf8("翌月"));
}

TEST_P(CalendarAtScale, DayColoursAndTheRedSunday) {
    CKvnCalendar calendar(&owner, s());
    calendar.show();
    calendar.SetDates({20190505, 20190512});
    QImage image = test::Grab(calendar);
    // May 2019 begins on a Wednesday: day 1 in column 3, row 0.
    const QRect first = calendar.DayRect(1);
    // Columns are width / 7 wide, using integer division, and day rows start 38 * s + 6 from the
    // top.
    EXPECT_EQ(first.left(), 3 * (calendar.width() / 7));
    EXPECT_EQ(first.top(), 38 * s() + 6);
    // May has no day 32, so the rectangle is empty.
    EXPECT_EQ(calendar.DayRect(32), QRect());
    // A day without recordings is drawn in grey and a recorded day in near black.
    EXPECT_EQ(Darkest(image, calendar.DayRect(4)), QColor(188, 188, 188));  // no recordings
    EXPECT_EQ(Darkest(image, calendar.DayRect(5)), QColor(5, 5, 5));
    // This strip is the weekday header. Its first column has red pixels and its second column has
    // none.
    EXPECT_TRUE(HasReddish(image, QRect(0, 22 * s() + 6, calendar.width() / 7, 16 * s())));
    EXPECT_FALSE(HasReddish(
        image, QRect(calendar.width() / 7, 22 * s() + 6, calendar.width() / 7, 16 * s())));

    // The selected day is drawn in white on the selection image.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.DayRect(12).center());
    image = test::Grab(calendar);
    EXPECT_NE(Darkest(image, calendar.DayRect(12)), QColor(5, 5, 5));
    // The sample point is 9 * s pixels right of the day's centre, on the selection image and
    // beside the digits.
    const QColor selection = image.pixelColor(calendar.DayRect(12).center() + QPoint(9 * s(), 0));
    EXPECT_GT(selection.blue(), selection.red() + 60);  // the teal selection image
    EXPECT_EQ(Darkest(image, calendar.DayRect(5)), QColor(5, 5, 5));
}

TEST(Calendar, ClicksSelectMoveAndRemoveTheSelection) {
    test::MsgRecorder owner;
    CKvnCalendar calendar(&owner, 1);
    calendar.show();
    calendar.SetDates({20190505, 20190512});
    auto click = [&](int day) {
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.DayRect(day).center());
    };
    // Day 4 has no recordings, so the click neither selects it nor posts anything.
    click(4);  // no recordings: nothing
    click(5);
    EXPECT_TRUE(calendar.hasSelection());
    EXPECT_EQ(calendar.selectedDate(), 20190505);
    click(12);
    EXPECT_EQ(calendar.selectedDate(), 20190512);
    click(12);
    EXPECT_FALSE(calendar.hasSelection());
    using test::PostedMsg;
    // Selecting day 5 and then day 12 each post Seek with 0 and 1. The second click on day 12
    // clears the selection and posts Seek with 0 and 0.
    EXPECT_EQ(owner.Messages(),
              (std::vector<PostedMsg>{{Msg::Seek, 0, 1}, {Msg::Seek, 0, 1}, {Msg::Seek, 0, 0}}));
    // New dates clear the selection; Show date moves to that month.
    click(5);
    // The newest date is now in June, so the calendar moves to June and the earlier selection is
    // gone.
    calendar.SetDates({20190505, 20190512, 20190603});
    EXPECT_FALSE(calendar.hasSelection());
    EXPECT_EQ(calendar.MonthText(), "2019.06");
    // ShowDate both moves to the date's month and selects that day.
    calendar.ShowDate(20190512);
    EXPECT_EQ(calendar.MonthText(), "2019.05");
    EXPECT_EQ(calendar.selectedDate(), 20190512);
}

TEST(Calendar, StepsKeepTheDayWithinTheMonthsLength) {
    test::MsgRecorder owner;
    CKvnCalendar calendar(&owner, 1);
    calendar.show();
    // 2020 is a leap year, so February has 29 days.
    calendar.SetDates({20200131, 20200215, 20200331});
    calendar.ShowDate(20200131);
    EXPECT_TRUE(calendar.StepMonth(1));
    EXPECT_EQ(calendar.MonthText(), "2020.02");
    EXPECT_FALSE(calendar.DayRect(29).isEmpty());  // a leap year
    EXPECT_TRUE(calendar.DayRect(30).isEmpty());
    EXPECT_TRUE(calendar.StepMonth(1));
    // Stepping into February cuts day 31 down to 29. Stepping on to March keeps 29 rather than
    // going back to 31.
    EXPECT_EQ(calendar.shownDay(), 29);  // 31 became 29 in February and stays so
}

// With no dates set, the calendar shows today's month and both arrows are disabled.
TEST(Calendar, WithoutDatesTheCurrentMonthAndNoArrows) {
    test::MsgRecorder owner;
    CKvnCalendar calendar(&owner, 1);
    calendar.show();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(calendar.MonthText(), QString::asprintf("%04d.%02d", today.year(), today.month()));
    EXPECT_FALSE(calendar.backButton()->isEnabled());
    EXPECT_FALSE(calendar.forwardButton()->isEnabled());
    EXPECT_FALSE(calendar.StepMonth(1));
    // With no recorded days, a click on any day posts no message.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.DayRect(1).center());
    EXPECT_TRUE(owner.Messages().empty());
}

// Runs each CalendarAtScale test at display scales 1 and 2.
INSTANTIATE_TEST_SUITE_P(Scales, CalendarAtScale, testing::Values(1, 2));

}  // namespace
}  // namespace kx

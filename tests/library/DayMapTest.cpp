/*
 * Checks DayMap, which groups the rows of a CFileList into a chain of days with one slot per hour
 * and, on request, fills each minute of an hour with the level of the recording covering it. The
 * fixture inserts names with durations in seconds, and Build copies the list's order into rows_
 * and adds each row to a fresh map under its index. Fill finds a day and calls FillMinutes with
 * those rows and the temporary folder, where recordings of unknown length are probed. Build must
 * follow every Add and come before Fill, Hour or Marked, since map_ is null until then. The tests
 * show the levels N 1, E 2, P 3 and M 4, with the higher level winning a minute.
 */
#include "library/DayMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "LibraryFixtures.h"
#include "library/CFileList.h"
#include "library/LocalCalendar.h"
#include "support/TempDir.h"

namespace kx {
namespace {

// A list with known durations and the day map of all its rows.
class DayMapTest : public testing::Test {
  protected:
    // Inserts a name and sets its length in seconds; a rejected name records a test failure and
    // returns null without touching anything.
    FileEntry* Add(const char* name, int duration) {
        FileEntry* entry = list_.Insert(name, 0).entry;
        EXPECT_NE(entry, nullptr) << name;
        if (entry) entry->duration = duration;
        return entry;
    }
    void Build() {
        // Rows are taken in the list's own order, which the tests show to be newest first, so each
        // row's index is its list position.
        rows_.clear();
        for (FileEntry* entry = list_.head(); entry; entry = entry->next) rows_.push_back(entry);
        // A new map each time, so days from an earlier Build never remain.
        map_ = std::make_unique<DayMap>();
        for (std::size_t i = 0; i < rows_.size(); ++i)
            map_->Add(*rows_[i], static_cast<std::uint32_t>(i));
    }
    // False both when the date has no day and when FillMinutes refuses, as it does for an hour
    // without a slot.
    bool Fill(std::int32_t date, int hour) {
        DayEntry* day = map_->Find(date);
        return day && map_->FillMinutes(*day, hour, rows_, folder_.path());
    }
    // The hours array is indexed by hour 0 to 23; an empty slot or a missing day gives null.
    const HourEntry* Hour(std::int32_t date, int hour) const {
        DayEntry* day = map_->Find(date);
        return day ? day->hours[hour].get() : nullptr;
    }
    // Minutes with a level, as "minute:level" pairs.
    std::vector<std::pair<int, int>> Marked(std::int32_t date, int hour) const {
        // Only minutes with a non-zero level are kept, in minute order.
        std::vector<std::pair<int, int>> marked;
        const HourEntry* slot = Hour(date, hour);
        if (!slot) return marked;
        for (int minute = 0; minute < kMinutesPerHour; ++minute)
            if (slot->minuteLevels[minute]) marked.push_back({minute, slot->minuteLevels[minute]});
        return marked;
    }
    std::vector<std::int32_t> ChainDates() const {
        std::vector<std::int32_t> dates;
        for (DayEntry* day = map_->head(); day; day = day->next) dates.push_back(day->date);
        return dates;
    }

    test::TempDir folder_;
    CFileList list_;
    std::vector<FileEntry*> rows_;
    std::unique_ptr<DayMap> map_;
};

using Marks = std::vector<std::pair<int, int>>;

TEST_F(DayMapTest, BuildsDaysAndHoursInListOrder) {
    Add("20190412_153010_NF", 60);
    Add("20190412_153010_NR", 60);
    Add("20190412_150000_EF", 60);
    Add("20190412_101010_PF", 60);
    Add("20190411_235959_MF", 60);
    Build();
    // Days are chained in list order, newest date first; the older day starts at row 4, its first
    // row.
    EXPECT_EQ(ChainDates(), (std::vector<std::int32_t>{20190412, 20190411}));
    EXPECT_EQ(map_->head()->firstListIndex, 0);
    EXPECT_EQ(map_->head()->next->firstListIndex, 4);
    ASSERT_TRUE(Hour(20190412, 15));
    // Hour 15 holds two normal files and one event, and its level is the event's 2.
    EXPECT_EQ(Hour(20190412, 15)->level, 2);  // the event wins over the normal files
    EXPECT_EQ(Hour(20190412, 15)->firstListIndex, 0u);
    // No minutes are filled until Fill is called for the hour.
    EXPECT_EQ(Hour(20190412, 15)->minutesFilled, 0);
    EXPECT_EQ(Hour(20190412, 10)->level, 3);
    EXPECT_EQ(Hour(20190412, 10)->firstListIndex, 3u);
    EXPECT_EQ(Hour(20190411, 23)->level, 4);
    // An hour in which no recording starts gets no slot.
    EXPECT_FALSE(Hour(20190412, 11));
}

TEST_F(DayMapTest, MinutesOfAnHourWithOverlapAndSpillIntoTheNextHour) {
    Add("20190412_105930_NF", 60);  // 10:59:30 for 60 s: minute 59 and minute 0 of 11
    Add("20190412_105000_EF", 185);
    Add("20190412_104500_NF", 300);  // a long normal one under the event
    Build();
    // Hour 11 has no slot yet because no row starts in it.
    EXPECT_FALSE(Hour(20190412, 11));
    ASSERT_TRUE(Fill(20190412, 10));
    EXPECT_EQ(Hour(20190412, 10)->minutesFilled, 1);
    // The minute of a recording's end is marked too: 10:45:00 plus 300 s ends at 10:50:00, giving
    // 45 to 50 at level 1, and the event from 10:50:00 for 185 s ends at 10:53:05, giving 50 to 53
    // at level 2, which replaces the 1 at minute 50.
    EXPECT_EQ(Marked(20190412, 10), (Marks{{45, 1},
                                           {46, 1},
                                           {47, 1},
                                           {48, 1},
                                           {49, 1},
                                           {50, 2},
                                           {51, 2},
                                           {52, 2},
                                           {53, 2},
                                           {59, 1}}));
    ASSERT_TRUE(Hour(20190412, 11));  // created by the spill with the row's level and position
    EXPECT_EQ(Hour(20190412, 11)->level, 1);
    EXPECT_EQ(Hour(20190412, 11)->firstListIndex, 0u);
    EXPECT_EQ(Marked(20190412, 11), (Marks{{0, 1}}));
}

TEST_F(DayMapTest, AnHourSeesTheRecordingThatStartedBeforeIt) {
    Add("20190412_110500_EF", 60);
    Add("20190412_105830_NF", 150);  // runs to 11:01:00
    Build();
    // Row 1 started in hour 10 and lies after the hour's first row, so the walk has to go on past
    // the hour's own rows to find it.
    ASSERT_TRUE(Fill(20190412, 11));
    // The end at exactly 11:01:00 still marks minute 1; the event from 11:05:00 for 60 s marks
    // minutes 5 and 6.
    EXPECT_EQ(Marked(20190412, 11), (Marks{{0, 1}, {1, 1}, {5, 2}, {6, 2}}));
}

TEST_F(DayMapTest, RowsOfLaterHoursArePassedOverAndEarlierDatesStopTheWalk) {
    Add("20190412_120000_NF", 60);
    Add("20190412_100000_NF", 60);
    Add("20190411_100000_EF", 60);
    Build();
    ASSERT_TRUE(Fill(20190412, 10));
    EXPECT_EQ(Marked(20190412, 10), (Marks{{0, 1}, {1, 1}}));
    // Hour 11 has no slot, so FillMinutes returns false.
    EXPECT_FALSE(Fill(20190412, 11));  // no slot
}

TEST_F(DayMapTest, SpillAcrossMidnightMakesTheNextDay) {
    Add("20191231_235930_EF", 90);  // to 00:01:00
    Add("20191230_120000_NF", 60);
    Build();
    ASSERT_TRUE(Fill(20191231, 23));
    EXPECT_EQ(Marked(20191231, 23), (Marks{{59, 2}}));
    // The spill creates 20200101 and links it into the chain between the two existing dates, so
    // the order stays newest first.
    EXPECT_EQ(ChainDates(), (std::vector<std::int32_t>{20191231, 20200101, 20191230}));
    EXPECT_EQ(Marked(20200101, 0), (Marks{{0, 2}, {1, 2}}));
    // Filling the new day's hour finds the recording of the day before through its position.
    ASSERT_TRUE(Fill(20200101, 0));
    // Refilling the hour gives the same marks, with no second copy of the spilled minutes.
    EXPECT_EQ(Marked(20200101, 0), (Marks{{0, 2}, {1, 2}}));
}

TEST_F(DayMapTest, SpillIntoAnExistingNextDay) {
    Add("20200101_003000_NF", 60);
    Add("20191231_235930_EF", 90);
    Build();
    ASSERT_TRUE(Fill(20200101, 0));
    EXPECT_EQ(Marked(20200101, 0), (Marks{{0, 2}, {1, 2}, {30, 1}, {31, 1}}));
    ASSERT_TRUE(Fill(20191231, 23));
    // Spilling into a day that already exists adds no new day to the chain.
    EXPECT_EQ(ChainDates(), (std::vector<std::int32_t>{20200101, 20191231}));
    EXPECT_EQ(Marked(20200101, 0), (Marks{{0, 2}, {1, 2}, {30, 1}, {31, 1}}));
}

TEST_F(DayMapTest, FillProbesUnknownDurations) {
    Add("20190412_100000_NF", 0);
    Build();
    // The row's length is 0, so Fill reads the file written here: 150000 units at 1000 a second is
    // 150 s.
    test::WriteFileBytes(folder_ / "20190412_100000_NF.mp4", test::Mp4File(1000, 150000));
    ASSERT_TRUE(Fill(20190412, 10));
    EXPECT_EQ(rows_[0]->duration, 150);
    EXPECT_EQ(rows_[0]->spanMinutes, 3);
    EXPECT_EQ(Marked(20190412, 10), (Marks{{0, 1}, {1, 1}, {2, 1}}));
}

TEST_F(DayMapTest, MarkEntryAfterTheDurationIsKnown) {
    FileEntry* entry = Add("20190412_235900_PF", 0);
    Build();
    // With no file the length stays unknown, and only the start minute is marked.
    ASSERT_TRUE(Fill(20190412, 23));  // the file is missing: it covers its own minute
    EXPECT_EQ(Marked(20190412, 23), (Marks{{59, 3}}));
    entry->duration = 125;
    // Marking the row again with its index spills 23:59:00 plus 125 s into minutes 0 and 1 of the
    // next date, creating that day.
    EXPECT_TRUE(map_->MarkEntry(*entry, 0));
    EXPECT_EQ(Marked(20190413, 0), (Marks{{0, 3}, {1, 3}}));

    FileEntry* unlisted = list_.Insert("20190410_100000_NF", 0).entry;
    // The map holds no day for this entry's date, so MarkEntry returns false.
    EXPECT_FALSE(map_->MarkEntry(*unlisted, 1));
}

TEST_F(DayMapTest, MidnightRecordingsAreListedAndNamesOutsideTheCalendarAreNot) {
    for (const char* name : {"20191345_120000_NF", "20190412_250000_NF", "20190412_106000_NF"})
        EXPECT_FALSE(list_.Insert(name, 0).accepted) << name;  // month 13, hour 25, minute 60
    FileEntry* midnight = Add("20190412_000000_NF", 59);
    Build();
    ASSERT_EQ(list_.size(), 1u);
    EXPECT_FALSE(Hour(20191345, 12));
    ASSERT_TRUE(Fill(20190412, 0));
    EXPECT_EQ(Marked(20190412, 0), (Marks{{0, 1}}));
    // Covers takes the time as hhmmss on the given date.
    EXPECT_TRUE(Covers(*midnight, 20190412, 0).covers);
}

TEST(Covers, EndAgainstAWholeMinute) {
    CFileList list;
    FileEntry* entry = list.Insert("20190412_105930_NF", 0).entry;
    entry->duration = 60;
    Coverage coverage = Covers(*entry, 20190412, 110000);
    EXPECT_TRUE(coverage.covers);
    // 10:59:30 plus 60 s ends at 11:00:30, so the end minute is 0.
    EXPECT_EQ(coverage.endMinute, 0);
    EXPECT_TRUE(Covers(*entry, 20190412, 110045).covers);  // seconds are not used
    EXPECT_FALSE(Covers(*entry, 20190412, 110100).covers);
    EXPECT_FALSE(Covers(*entry, 20190413, 0).covers);
    // Only the end is compared, so a moment before the start still counts as covered.
    EXPECT_TRUE(Covers(*entry, 20190411, 235900).covers);
    EXPECT_FALSE(Covers(*entry, 20190412, 256000).covers);  // a moment out of range
}

TEST(LocalCalendar, NextDateByTheCalendar) {
    // NextDate follows leap years, including the non-leap year 2100, and gives a false value for a
    // month of 13 or a year outside its range.
    EXPECT_EQ(NextDate(20191231), 20200101);
    EXPECT_EQ(NextDate(20200228), 20200229);
    EXPECT_EQ(NextDate(20190228), 20190301);
    EXPECT_EQ(NextDate(21000228), 21000301);
    EXPECT_FALSE(NextDate(20191301));
    EXPECT_FALSE(NextDate(18991231));
}

// On a day of 25 hours, midnight plus 86400 seconds is still the same date; the spill must
// go to the following date all the same.
TEST(LocalCalendar, SpillOnADayWithAnExtraHour) {
    // The old value is copied into a string before setenv, since setenv may invalidate the pointer
    // getenv returned.
    const char* saved = std::getenv("TZ");
    std::string previous = saved ? saved : "";
    setenv("TZ", "Europe/London", 1);
    tzset();
    {
        CFileList list;
        FileEntry* entry = list.Insert("20191027_235930_NF", 0).entry;
        entry->duration = 90;
        std::vector<FileEntry*> rows{entry};
        DayMap map;
        map.Add(*entry, 0);
        test::TempDir folder;
        ASSERT_TRUE(map.FillMinutes(*map.head(), 23, rows, folder.path()));
        ASSERT_TRUE(map.head()->next);
        EXPECT_EQ(map.head()->next->date, 20191028);
        ASSERT_TRUE(map.head()->next->hours[0]);
        EXPECT_EQ(map.head()->next->hours[0]->minuteLevels[1], 1);
        // The recording ends at 00:01:00 on the next date, so minute 1 is covered and minute 2 is
        // not.
        EXPECT_TRUE(Covers(*entry, 20191028, 100).covers);
        EXPECT_FALSE(Covers(*entry, 20191028, 200).covers);
    }
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(DayMap, ListPositionsBeyondSixteenBits) {
    CFileList list;
    FileEntry* entry = list.Insert("20190412_100000_NF", 0).entry;
    DayMap map;
    map.Add(*entry, 70000);
    // A list position of 70000 is stored in full in the hour slot.
    EXPECT_EQ(map.head()->hours[10]->firstListIndex, 70000u);
}

}  // namespace
}  // namespace kx

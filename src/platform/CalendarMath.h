#pragma once
// Gregorian calendar arithmetic on yyyymmdd dates, without time zones: the calendar and the
// timeline's day changes count days, not seconds.
#include <cstdint>

namespace kx {

bool IsLeapYear(int year);
// Days of month 1-12 of the year; 0 for a month out of range.
int DaysInMonth(int year, int month);
// 0 = Sunday ... 6 = Saturday.
int Weekday(int year, int month, int day);
std::int32_t MakeDate(int year, int month, int day);
// The following and the preceding date; a date that is not a calendar day comes back as is.
std::int32_t FollowingDate(std::int32_t date);
std::int32_t PrecedingDate(std::int32_t date);
bool IsCalendarDate(std::int32_t date);
// Days from 1970-01-01 to a calendar date (negative before it), and back.
std::int64_t DaysSinceEpoch(std::int32_t date);
std::int32_t DateOfEpochDay(std::int64_t days);

}  // namespace kx

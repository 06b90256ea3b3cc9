/*
 * Gregorian date arithmetic on dates packed as yyyymmdd integers, so 29 February 2024 is 20240229.
 * Every function unpacks with /10000, /100 % 100 and % 100. FollowingDate and PrecedingDate check
 * with IsCalendarDate and hand back invalid input unchanged, while Weekday, DaysSinceEpoch and
 * DateOfEpochDay do no checks of their own. DaysSinceEpoch and DateOfEpochDay convert between a
 * date and a day count, using years that start in March.
 */
#include "platform/CalendarMath.h"

namespace kx {

bool IsLeapYear(int year) {
    // A year is leap every fourth year except at whole centuries, which are leap only when
    // divisible by 400: 2000 is leap, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 for a bad month makes IsCalendarDate fail for every day of that month.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int Weekday(int year, int month, int day) {
    // Sakamoto's method.
    static constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as months of the previous year, which puts the leap day at the
    // end of a year. month must be 1 to 12 because kOffsets is indexed unchecked. For 2024-01-01
    // the year is 2023: 2023+505-20+5+0+1 = 2514, and 2514 % 7 = 1, Monday.
    if (month < 3) --year;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

std::int32_t MakeDate(int year, int month, int day) {
    return year * 10000 + month * 100 + day;
}

bool IsCalendarDate(std::int32_t date) {
    const int year = date / 10000, month = date / 100 % 100, day = date % 100;
    // Year 0 and negative years are rejected, as are month 0 and months above 12 through
    // DaysInMonth's 0.
    return year >= 1 && day >= 1 && day <= DaysInMonth(year, month);
}

std::int32_t FollowingDate(std::int32_t date) {
    if (!IsCalendarDate(date)) return date;
    int year = date / 10000, month = date / 100 % 100, day = date % 100;
    // 20231231 gives day 32, which is more than 31, so the date becomes 20240101.
    if (++day > DaysInMonth(year, month)) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return MakeDate(year, month, day);
}

std::int32_t PrecedingDate(std::int32_t date) {
    if (!IsCalendarDate(date)) return date;
    int year = date / 10000, month = date / 100 % 100, day = date % 100;
    // 20240301 gives day 0, then month 2 with 29 days, so the date becomes 20240229.
    if (--day < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day = DaysInMonth(year, month);
    }
    // Stepping back from 00010101 would reach year 0, which is not a calendar year, so that date
    // comes back unchanged.
    return year < 1 ? date : MakeDate(year, month, day);
}

// Howard Hinnant's days-from-civil and civil-from-days, on eras of 400 years.
std::int64_t DaysSinceEpoch(std::int32_t date) {
    std::int64_t year = date / 10000;
    const int month = date / 100 % 100, day = date % 100;
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Days count from 1 March, so February ends the year. Tracing 19700101: the year becomes 1969,
    // era 4, yearOfEra 369, dayOfYear (153*10+2)/5 = 306, dayOfEra 134685+92-3+306 = 135080, and
    // 4*146097+135080-719468 = 0.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int32_t DateOfEpochDay(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    // shifted runs 0 to 11 from March; 10 and 11 become January and February.
    const int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    // January and February belong to the March-based year before, so they add one back.
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2);
    return MakeDate(static_cast<int>(year), month, day);
}

}  // namespace kx

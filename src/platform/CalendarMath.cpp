#include "platform/CalendarMath.h"

namespace kx {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int Weekday(int year, int month, int day) {
    // Sakamoto's method.
    static constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) --year;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

std::int32_t MakeDate(int year, int month, int day) {
    return year * 10000 + month * 100 + day;
}

bool IsCalendarDate(std::int32_t date) {
    const int year = date / 10000, month = date / 100 % 100, day = date % 100;
    return year >= 1 && day >= 1 && day <= DaysInMonth(year, month);
}

std::int32_t FollowingDate(std::int32_t date) {
    if (!IsCalendarDate(date)) return date;
    int year = date / 10000, month = date / 100 % 100, day = date % 100;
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
    if (--day < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day = DaysInMonth(year, month);
    }
    return year < 1 ? date : MakeDate(year, month, day);
}

}  // namespace kx

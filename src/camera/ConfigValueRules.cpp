/*
 * Checks one number or text against what config.ini accepts for its key. A number is checked
 * against a fixed range table; the time zone must be one of the camera's listed values, and any
 * key missing from the table is a 0/1 switch. A text is checked only for SetTime's date form and
 * for a form the INI file gives back unchanged. Both functions return a description of the
 * accepted values, so the caller can name the key and what it takes.
 */
#include "camera/ConfigValueRules.h"

#include <algorithm>

#include "camera/CameraTimeZones.h"
#include "platform/CalendarMath.h"
#include "platform/IniFile.h"

namespace kx {
namespace {

struct NumberRange {
    std::string_view key;
    std::int64_t lowest;
    std::int64_t highest;
};

// The keys with a range of their own; every other integer key is an off/on switch.
constexpr NumberRange kRanges[] = {
    {"ImageSetting", 0, 0},    {"VideoQuality", 0, 2},    {"FrontBrightness", 0, 4},
    {"RearBrightness", 0, 4},  {"RecordTime", 1, 1},      {"SpeedUnit", 0, 2},
    {"NORMALSENSOR1", 0, 10},  {"NORMALSENSOR2", 0, 10},  {"NORMALSENSOR3", 0, 10},
    {"PARKINGSENSOR1", 0, 10}, {"PARKINGSENSOR2", 0, 10}, {"PARKINGSENSOR3", 0, 10},
    {"MOTIONSENSOR", 0, 5},    {"VOLUME", 0, 5},          {"SpeedAlert", 0, 2},
    {"kmLimit", 0, 299},       {"mileLimit", 0, 199},     {"ScheduledRebootTime", 1, 24},
};
// Used for every key that kRanges does not list, so such a key accepts only 0 and 1 and is refused
// with "0..1".
constexpr NumberRange kSwitch{"", 0, 1};

constexpr std::string_view kPasswordKey = "ap_pw";
constexpr int kFirstSetTimeYear = 2017;
constexpr int kLastSetTimeYear = 2100;
constexpr std::size_t kSetTimeDigits = 12;

// Assumes every character is a digit; IsSetTime calls it only after checking all 12 characters.
int Digits(std::string_view text, std::size_t first, std::size_t count) {
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// "202401311230" gives year 2024, month 1, day 31 and 12:30, and the date reaches IsCalendarDate
// as 20240131. A thirteenth digit or a letter fails before any parsing.
bool IsSetTime(std::string_view text) {
    if (text.size() != kSetTimeDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int year = Digits(text, 0, 4), month = Digits(text, 4, 2), day = Digits(text, 6, 2);
    const int hour = Digits(text, 8, 2), minute = Digits(text, 10, 2);
    return year >= kFirstSetTimeYear && year <= kLastSetTimeYear &&
           IsCalendarDate(year * 10000 + month * 100 + day) && hour <= 23 && minute <= 59;
}

}  // namespace

std::optional<std::string> RefusedNumber(std::string_view key, std::int64_t number) {
    // Time zones are a list, not a range: 545 lies between -1100 and 1300 but is refused because
    // kTimeZones does not hold it.
    if (key == "TimeZone") {
        if (std::find(kTimeZones.begin(), kTimeZones.end(), number) != kTimeZones.end())
            return std::nullopt;
        return std::string("one of the time-zone values (hours * 100 + minutes, -1100..1300)");
    }
    const NumberRange* range = &kSwitch;
    // Scans all of kRanges without stopping early; a key found nowhere keeps kSwitch.
    for (const NumberRange& candidate : kRanges)
        if (candidate.key == key) range = &candidate;
    if (number >= range->lowest && number <= range->highest) return std::nullopt;
    return std::to_string(range->lowest) + ".." + std::to_string(range->highest);
}

std::optional<std::string> RefusedText(std::string_view key, std::string_view text) {
    // An empty SetTime passes; any other text must be a valid minute in the allowed years.
    if (key == "SetTime" && !text.empty() && !IsSetTime(text))
        return std::string("empty or a date and time YYYYMMDDhhmm from 2017 to 2100");
    // The file could not give such a text back (the password is stored in its protected form).
    if (key != kPasswordKey && !IniFile::ReadsBackAsWritten(text))
        return std::string("a text without line breaks and without blanks at its start or end");
    return std::nullopt;
}

}  // namespace kx

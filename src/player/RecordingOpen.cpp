/*
 * Derives playback details from a listed recording: its name parts and rear partner, the offset
 * where a timeline request begins, a duration's minute count, and the temperature in the vendor
 * text. Each function is pure apart from NextDate.
 */
#include "player/RecordingOpen.h"

#include <charconv>

#include "library/FileEntry.h"
#include "library/LocalCalendar.h"

namespace kx {

RecordingNames SplitRecordingName(const FileEntry& entry) {
    RecordingNames names;
    names.front = entry.name;
    std::string stem = entry.name;
    // A non-zero scheme keeps the whole name as the stem and strips neither the S flag nor a
    // camera letter.
    if (entry.scheme != 0) {
        names.stem = stem;
        names.parking = entry.kindCode == 2 || (!stem.empty() && stem.back() == 'P');
        return names;
    }
    if (!stem.empty() && stem.back() == 'S') {
        names.sFlag = true;
        stem.pop_back();
    }
    if (!stem.empty() && (stem.back() == 'F' || stem.back() == 'R' || stem.back() == 'L')) {
        names.camera = stem.back();
        stem.pop_back();
    }
    if (!stem.empty()) names.parking = stem.back() == 'P' || stem.back() == 'I';
    names.stem = std::move(stem);
    return names;
}

std::string PartnerName(const RecordingNames& names) {
    std::string partner = names.stem;
    // Any camera other than 'F' ('R', 'L' or none) pairs with an 'F' file.
    partner += names.camera == 'F' ? 'R' : 'F';
    if (names.sFlag) partner += 'S';
    return partner;
}

StartTarget StartTargetFor(std::int32_t startTime, int entryDate, int entryTime) {
    const int target = startTime;
    const int startMinute = entryTime / 100 % 100;
    StartTarget result{0, entryDate, entryTime / 10000, startMinute};
    // With an entry at 101530, a target of 102000 gives 5 minutes less 30 seconds, so the offset
    // is 270. A target of 110500 wraps to 50 minutes, giving 2970. A target within the entry's own
    // minute, or earlier, starts at 0.
    if (target / 100 <= entryTime / 100) return result;
    const int targetHour = target / 10000;
    const int targetMinute = target / 100 % 100;
    int minutes = targetMinute - startMinute;
    if (targetMinute <= startMinute) minutes += 60;
    result.offsetSeconds = minutes * 60 - entryTime % 100;
    result.hour = targetHour % 24;
    result.minute = targetMinute;
    // An hour of 24 or more moves the date on a day, or keeps it when NextDate gives nothing.
    if (targetHour >= 24) result.date = NextDate(entryDate).value_or(entryDate);
    return result;
}

int MinuteCount(int seconds) {
    // Up to 3 spare seconds are ignored: 62 and 63 seconds count 1 minute, 64 counts 2, and 124
    // counts 3.
    if (seconds < 63) return 1;
    return seconds / 60 + (seconds % 60 > 3 ? 1 : 0);
}

std::optional<int> VendorTemperature(std::string_view vendorText) {
    std::size_t at = vendorText.find(";T");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = vendorText.substr(at + 2);
    std::size_t end = rest.find(';');
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    int value = 0;
    auto [last, error] = std::from_chars(rest.data(), rest.data() + end, value);
    if (error != std::errc() || last != rest.data() + end) return std::nullopt;
    return value;
}

}  // namespace kx

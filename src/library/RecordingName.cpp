/*
 * Reads a recording's date, time and kind code from its file name under the two name schemes, and
 * derives what other code needs from a name or a kind code: the scheme of a file name, base kind,
 * camera group and level, camera letter, the text shown for a name and the stem its sidecars use.
 * A name is accepted only when its date and time fields are all digits at the scheme's fixed
 * positions and form a real calendar date and clock time.
 */
#include "library/RecordingName.h"

#include "platform/CalendarMath.h"

namespace kx {
namespace {

// Scheme 0 fields: date at 0-7, time at 9-14. Scheme 1 fields: date at 10-17, time at 19-24.
struct FieldLayout {
    std::size_t dateFirst;
    std::size_t timeFirst;
};
constexpr FieldLayout kFieldLayouts[kSchemeCount] = {{0, 9}, {10, 19}};
constexpr std::size_t kDateFieldLength = 8;
constexpr std::size_t kTimeFieldLength = 6;

// Scheme 1 display name: characters 10-25.
constexpr std::size_t kAviDisplayFirst = 10;
constexpr std::size_t kAviDisplayLength = 16;

// Any letter not listed, including the '\0' of a missing letter, is a normal recording.
int KindOfLetter(char letter) {
    switch (letter) {
        case 'E':
        case 'I':
            return kKindEvent;
        case 'P':
        case 'T':
            return kKindParking;
        case 'M':
            return kKindManual;
        default:
            return kKindNormal;
    }
}

int Mp4KindCode(std::string_view name) {
    std::optional<std::size_t> cameraIndex = CameraLetterIndex(name);
    if (!cameraIndex) return kKindNormal;
    // The index skips a trailing 'S', so in "xEFS" the letter read is 'F'.
    char last = name[*cameraIndex];
    int offset = -1;
    if (last == 'F') offset = kCameraOffsetFront;
    if (last == 'R') offset = kCameraOffsetRear;
    if (last == 'L') offset = kCameraOffsetL;
    if (offset < 0) return KindOfLetter(last);  // no camera letter: the last one is the kind
    // With a camera letter the kind is the letter before it: "xEF" gives the front offset plus the
    // event kind, and a lone "F" has no kind letter, so it counts as normal.
    char kindLetter = *cameraIndex > 0 ? name[*cameraIndex - 1] : '\0';
    return offset + KindOfLetter(kindLetter);
}

// The character three places from the end, 0 when the name is shorter.
char ThirdFromEnd(std::string_view name) {
    return name.size() >= 3 ? name[name.size() - 3] : '\0';
}

int AviKindCode(std::string_view name) {
    char last = name.empty() ? '\0' : name.back();
    int kind = kKindNormal;
    // A name starting with "evt" or "mot" is an event whatever its last letter.
    if (name.starts_with("evt") || name.starts_with("mot") || last == 'E')
        kind = kKindEvent;
    else if (last == 'P')
        kind = kKindParking;
    // Any third-from-end letter but 'R', including the '\0' of a short name, counts as the front
    // camera.
    int offset = ThirdFromEnd(name) == 'R' ? kCameraOffsetRear : kCameraOffsetFront;
    return kind + offset;
}

// The whole field is digits: a field cut short or holding other characters is no field, which
// tells "000000" (midnight) from a name that has no time at all.
bool AllDigits(std::string_view name, std::size_t first, std::size_t length) {
    if (first + length > name.size()) return false;
    for (std::size_t i = first; i < first + length; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// HHMMSS names a second of the day.
bool ClockTime(std::int32_t time) {
    // Each part is checked on its own: 235959 passes, 240000 fails on the hours and 126000 on the
    // minutes; the digit check before it keeps the value non-negative.
    return time / 10000 < 24 && time / 100 % 100 < 60 && time % 100 < 60;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

int SchemeOfFileName(std::string_view fileName) {
    // A file name no longer than the dotted extension has no name before it and is no recording.
    if (fileName.size() <= kExtensionLength) return -1;
    std::string_view dotted = fileName.substr(fileName.size() - kExtensionLength);
    if (dotted[0] != '.') return -1;
    for (int scheme = 0; scheme < kSchemeCount; ++scheme) {
        std::string_view wanted = kSchemeExtensions[scheme];
        bool same = true;
        for (std::size_t i = 0; i < wanted.size(); ++i)
            same = same && AsciiLower(dotted[i + 1]) == wanted[i];
        if (same) return scheme;
    }
    return -1;
}

std::int32_t ReadDecimalField(std::string_view name, std::size_t first, std::size_t length) {
    std::int32_t value = 0;
    // Reading stops at the first non-digit or the end of the name and returns the digits read so
    // far; ParseRecordingName checks the field first, so there it reads all of them.
    for (std::size_t i = first; i < first + length && i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') break;
        value = value * 10 + (name[i] - '0');  // at most 8 digits: no overflow
    }
    return value;
}

std::optional<ParsedName> ParseRecordingName(std::string_view name, int scheme) {
    if (scheme < 0 || scheme >= kSchemeCount) return std::nullopt;
    const FieldLayout& layout = kFieldLayouts[scheme];
    if (!AllDigits(name, layout.dateFirst, kDateFieldLength) ||
        !AllDigits(name, layout.timeFirst, kTimeFieldLength))
        return std::nullopt;
    ParsedName parsed;
    parsed.date = ReadDecimalField(name, layout.dateFirst, kDateFieldLength);
    parsed.time = ReadDecimalField(name, layout.timeFirst, kTimeFieldLength);
    // The year is the first four of the eight date digits; a year below kMinimumYear is rejected
    // before the calendar check.
    if (parsed.date / 10000 < kMinimumYear || !IsCalendarDate(parsed.date) ||
        !ClockTime(parsed.time))
        return std::nullopt;
    int code = scheme == kSchemeMp4 ? Mp4KindCode(name) : AviKindCode(name);
    parsed.kindCode = static_cast<std::uint8_t>(code);
    return parsed;
}

int BaseKind(int kindCode) {
    // Codes from kFirstCameraLCode up lose the L offset first; the double modulo keeps the result
    // in 0 to 3 even for a negative code, so below that bound 5 gives 1 and -1 gives 3.
    int code = kindCode < kFirstCameraLCode ? kindCode : kindCode - kCameraOffsetL;
    return ((code % 4) + 4) % 4;
}

int CameraGroup(int kindCode) {
    // Below the L codes each group holds four codes: 0 to 3 is group 0 and 4 to 7 group 1; L codes
    // have no group.
    return kindCode < kFirstCameraLCode ? kindCode / 4 : kCameraGroupNone;
}

int KindLevel(int kindCode) {
    // Levels run from 1 to 4, one above the base kind.
    return BaseKind(kindCode) + 1;
}

std::optional<std::size_t> CameraLetterIndex(std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::size_t index = name.size() - 1;
    // One trailing 'S' is skipped; a name that is only "S" has no camera letter.
    if (name[index] == 'S') {
        if (index == 0) return std::nullopt;
        --index;
    }
    return index;
}

char CameraLetter(std::string_view name) {
    std::optional<std::size_t> index = CameraLetterIndex(name);
    return index ? name[*index] : '\0';
}

std::string DisplayName(std::string_view name, int scheme) {
    if (scheme != kSchemeAvi) return std::string(name);
    // The shown part is 16 characters from index 10, fewer when the name is shorter, and empty
    // when the name ends at or before index 10.
    std::string shown(name.size() > kAviDisplayFirst
                          ? name.substr(kAviDisplayFirst, kAviDisplayLength)
                          : std::string_view{});
    int kind = BaseKind(AviKindCode(name));
    char last = name.empty() ? '\0' : name.back();
    // An event whose last letter is 'P' shows 'I': an "evt" name ending in 'P' is an event for
    // AviKindCode, not parking.
    if (kind == kKindEvent)
        shown += last == 'P' ? 'I' : 'E';
    else if (kind == kKindParking)
        shown += 'P';
    else
        shown += 'N';
    char camera = ThirdFromEnd(name);
    // A camera letter is added only for an explicit 'F' or 'R', though AviKindCode treats any
    // other letter as front.
    if (camera == 'F' || camera == 'R') shown += camera;
    return shown;
}

std::string SidecarStem(std::string_view name) {
    // One 'S' is dropped, then one camera letter, so "xFS" and "xF" both give "x".
    if (!name.empty() && name.back() == 'S') name.remove_suffix(1);
    if (!name.empty() && (name.back() == 'F' || name.back() == 'R' || name.back() == 'L'))
        name.remove_suffix(1);
    return std::string(name);
}

}  // namespace kx

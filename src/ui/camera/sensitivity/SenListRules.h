#pragma once
// The rules of the sensitivity dialog's recording list: the order of the names, the kind
// letter a name's row is filtered by, and the numbers shown for a threshold slider.
#include <array>
#include <string>
#include <vector>

namespace kx {

// Inserts a name (without ".mp4") into a list kept newest first: names are compared by their
// first 15 characters (date and time); of one moment a shorter name comes first, and of two
// of the same length the front file before the rear file.
void InsertRecordingName(std::vector<std::string>& names, const std::string& name);

// The names of the ".mp4" files directly in folder (not folders), in the order above; empty
// when the folder cannot be read.
std::vector<std::string> ListRecordingNames(const std::string& folder);

// The kind letter of a name: its last character, after skipping a final "S" and then a camera
// letter "F" or "R"; 0 for an empty name.
char RecordingKindLetter(const std::string& name);

// The kind filters of the list: "N", "E" (also kind letter I), "P", "M".
enum SenFilter : int {
    kSenFilterNormal,
    kSenFilterEvent,
    kSenFilterParking,
    kSenFilterManual,
    kSenFilterCount
};
using SenFilters = std::array<bool, kSenFilterCount>;

// Whether a row of this name is shown under these filters; names with another kind letter
// are never shown.
bool RecordingShown(const std::string& name, const SenFilters& filters);

// The list title "Total ( %d )" (the line break of the format is not part of a column title).
std::string RecordingCountTitle(std::size_t count);

// Threshold scale 0 ... 100 to slider handle row 0 ... 50 and to the number shown, and back.
inline constexpr int HandleRowOfValue(int value) {
    return value / 2;
}
inline constexpr int NumberOfHandleRow(int row, int step) {
    return step > 0 ? row * 2 / step : 0;
}

}  // namespace kx

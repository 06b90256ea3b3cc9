/*
 * Keeps recording names newest first, lists a folder's ".mp4" files into that order and sorts each
 * name into a kind filter. ListRecordingNames strips the extension and passes each name to
 * InsertRecordingName, so the list is ordered as it is built, with no sort afterwards.
 * RecordingShown relies on RecordingKindLetter to pick the filter.
 */
#include "ui/camera/sensitivity/SenListRules.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kx {
namespace {

constexpr std::size_t kStampLength = 15;  // yyyymmdd_hhmmss
constexpr std::string_view kExtension = ".mp4";

// Whether an existing name stays in front of a new one of the same moment.
bool StaysBefore(const std::string& existing, const std::string& name) {
    // Names of different lengths: the shorter one stays in front. For equal lengths, p is the
    // camera letter's place (the last character, or the one before a final 'S'). An existing "…NR"
    // gives way to a new "…NF" (false), while an existing "…NF" keeps its place ahead of a new
    // "…NR" (true).
    if (existing.size() != name.size()) return existing.size() < name.size();
    std::size_t p = name.size() - 1;
    if (name.back() == 'S' && name.size() >= 2) p = name.size() - 2;
    return !(p < existing.size() && existing[p] == 'R');
}

}  // namespace

void InsertRecordingName(std::vector<std::string>& names, const std::string& name) {
    const std::string stamp = name.substr(0, kStampLength);
    auto at = names.begin();
    for (; at != names.end(); ++at) {
        // A negative result means the existing stamp sorts lower, so it is older and the new name
        // goes before it. The scan is linear, so building a list of n names takes on the order of
        // n² comparisons.
        const int order = at->compare(0, kStampLength, stamp);
        if (order < 0) break;
        if (order == 0 && !StaysBefore(*at, name)) break;
    }
    names.insert(at, name);
}

std::vector<std::string> ListRecordingNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code constructor does not throw. An unreadable folder leaves error set, the loop
    // never runs and an empty list comes back. An error while stepping ends the loop and keeps the
    // names found so far.
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        // If the type query fails, is_directory reports false, so the entry is still tested as a
        // file by its extension.
        if (it->is_directory(typeError)) continue;
        std::string file = it->path().filename().string();
        // A name no longer than the extension is skipped, so a stripped name is never empty.
        if (file.size() <= kExtension.size()) continue;
        std::string ending = file.substr(file.size() - kExtension.size());
        // The extension is compared case-insensitively, so "A.MP4" is listed as "A". The stored
        // name keeps its case.
        for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ending != kExtension) continue;
        InsertRecordingName(names, file.substr(0, file.size() - kExtension.size()));
    }
    return names;
}

char RecordingKindLetter(const std::string& name) {
    std::size_t end = name.size();
    // For example, "…NFS" loses the 'S', then the 'F', giving 'N'. "…E" gives 'E'. A name of just
    // "S" gives 0.
    if (end > 0 && name[end - 1] == 'S') --end;
    if (end > 0 && (name[end - 1] == 'F' || name[end - 1] == 'R')) --end;
    return end > 0 ? name[end - 1] : 0;
}

bool RecordingShown(const std::string& name, const SenFilters& filters) {
    // Any other letter, 0 included, falls to the default and is hidden.
    switch (RecordingKindLetter(name)) {
        case 'N':
            return filters[kSenFilterNormal];
        case 'E':
        case 'I':
            return filters[kSenFilterEvent];
        case 'P':
            return filters[kSenFilterParking];
        case 'M':
            return filters[kSenFilterManual];
        default:
            return false;
    }
}

std::string RecordingCountTitle(std::size_t count) {
    char text[32];
    std::snprintf(text, sizeof text, "Total ( %zu )", count);
    return text;
}

}  // namespace kx

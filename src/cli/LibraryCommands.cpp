/*
 * Implements kxcard scan, daymap, cards, copy and delete. Every command except cards scans a
 * folder into a CFileList through ScanOrFail, which also swaps a card's root for its record
 * folder, and then works over that list. scan writes one JSON line per recording and then a
 * summary line. daymap prints each day's hour slots from a DayMap. copy and delete hand entries to
 * the file jobs and report which files were touched or failed. cards asks CardDiscovery about the
 * removable volumes. AddLibraryCommands binds each command's options through a struct held by its
 * callback.
 */
#include "cli/LibraryCommands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "base/ViewerSettings.h"
#include "cli/Json.h"
#include "library/CFileList.h"
#include "library/CardDiscovery.h"
#include "library/DayMap.h"
#include "library/DurationProbe.h"
#include "library/FileJobs.h"
#include "library/FolderScan.h"
#include "library/RecordingName.h"
#include "platform/IniFile.h"
#include "platform/VolumeProvider.h"

namespace kx::cli {
namespace {

// The first file a job left as it was ("path: reason"), and how many more there are.
std::string FailedFiles(const std::string& action, const std::vector<std::string>& failed) {
    // failed must hold at least one entry, and both callers check this before calling. For
    // example, three failures on a copy read "cannot copy " followed by the first entry and " (and
    // 2 more)".
    std::string message = "cannot " + action + " " + failed.front();
    if (failed.size() > 1) message += " (and " + std::to_string(failed.size() - 1) + " more)";
    return message;
}

Json PathArray(const std::vector<std::filesystem::path>& paths) {
    Json array = Json::array();
    for (const std::filesystem::path& path : paths) array.push_back(path.string());
    return array;
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw, so any filesystem error simply counts as not a
    // folder.
    return std::filesystem::is_directory(path, error);
}

// Scans the folder into the list; false (with a message) when it is not a folder. A card's
// root stands for its record folder, which then replaces the folder given.
bool ScanOrFail(CFileList& list, std::string& folder, ScanResult& result) {
    if (!IsFolder(folder)) return false;
    // folder is overwritten here. Every later use by the callers, such as ProbeDuration,
    // FillMinutes and the file jobs, therefore sees the record folder rather than the path that
    // was typed.
    folder = RecordFolderMeant(folder).string();
    result = ScanFolder(list, folder);
    return true;
}

// A recording's name as given, with or without its file's extension.
std::string RecordingNameGiven(const std::string& name) {
    // When SchemeOfFileName recognizes the name (0 or more), its last kExtensionLength characters
    // are dropped. Otherwise the name is kept whole.
    return SchemeOfFileName(name) >= 0 ? name.substr(0, name.size() - kExtensionLength) : name;
}

void AppendNumber(std::string& out, std::int64_t value) {
    char digits[24];
    // 24 bytes hold any int64 in decimal, since the longest case is 19 digits plus a sign.
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// One line of kxcard scan, as JsonText would write it. The keys are written as fixed text: a
// folder may list many thousand recordings.
void AppendScanLine(std::string& out, const FileEntry& entry, std::string_view display,
                    bool probed) {
    out.append(R"({"name":)");
    AppendJsonString(out, entry.name);
    out.append(R"(,"scheme":)");
    AppendNumber(out, entry.scheme);
    out.append(R"(,"kind":)");
    AppendNumber(out, entry.kindCode);
    out.append(R"(,"base":)");
    AppendNumber(out, BaseKind(entry.kindCode));
    out.append(R"(,"camera":)");
    AppendNumber(out, CameraGroup(entry.kindCode));
    out.append(R"(,"level":)");
    AppendNumber(out, KindLevel(entry.kindCode));
    out.append(R"(,"date":)");
    AppendNumber(out, entry.date);
    out.append(R"(,"time":)");
    AppendNumber(out, entry.time);
    out.append(R"(,"display":)");
    AppendJsonString(out, display);
    // duration and span are written only with --probe, because without probing they were never
    // read from the file.
    if (probed) {
        out.append(R"(,"duration":)");
        AppendNumber(out, entry.duration);
        out.append(R"(,"span":)");
        AppendNumber(out, entry.spanMinutes);
    }
    out.append("}\n");
}

std::vector<FileEntry*> Rows(const CFileList& list) {
    std::vector<FileEntry*> rows;
    rows.reserve(list.size());
    // Walks the linked list in order, so row i is the i-th entry. These positions are the list
    // indexes that daymap adds and prints.
    for (FileEntry* entry = list.head(); entry; entry = entry->next) rows.push_back(entry);
    return rows;
}

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    return home ? std::filesystem::path(home) : std::filesystem::path("/");
}

struct ScanOptions {
    std::string folder;
    bool probe = false;
    bool summaryOnly = false;
};

// Writes the recording lines straight to stdout in blocks, then one summary line through
// PrintJson; with --summary only that last line is printed.
int RunScan(const ScanOptions& options) {
    std::string folder = options.folder;
    CFileList list;
    ScanResult result;
    if (!ScanOrFail(list, folder, result)) return Failure("not a folder: " + folder);
    // Lines are gathered into blocks: a card folder may list many thousand recordings.
    constexpr std::size_t kOutputBlock = 1 << 16;
    std::string out;
    // The reserve leaves room past one block for the line that crosses the limit before the flush.
    out.reserve(kOutputBlock + 1024);
    std::string display;
    // With --summary the loop starts from null and prints no recording lines, but the folder is
    // still scanned for the summary.
    for (FileEntry* entry = options.summaryOnly ? nullptr : list.head(); entry;
         entry = entry->next) {
        if (options.probe) ProbeDuration(*entry, folder);
        // display is recomputed only for AVI entries. Every other entry passes its own name
        // directly.
        if (entry->scheme == kSchemeAvi) display = DisplayName(entry->name, entry->scheme);
        // Scheme 0 shows the name itself.
        AppendScanLine(out, *entry, entry->scheme == kSchemeAvi ? display : entry->name,
                       options.probe);
        // Writes out each block of at least 64 KiB and clears it. Whatever is left after the loop
        // is written below.
        if (out.size() >= kOutputBlock) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Each day once, oldest first (the scan's own array keeps a day once per run of it).
    std::vector<std::int32_t> days = result.dates;
    // Sorting and then removing duplicates gives each day once, oldest first. For example, days 3,
    // 1, 3 print as [1, 3].
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    PrintJson({{"count", result.count}, {"dates", days}});
    // Flushes stdout so that the block writes and the summary line have all reached the output
    // before the command returns.
    std::fflush(stdout);
    return 0;
}

int RunDayMap(std::string folder) {
    CFileList list;
    ScanResult result;
    if (!ScanOrFail(list, folder, result)) return Failure("not a folder: " + folder);

    std::vector<FileEntry*> rows = Rows(list);
    DayMap map;
    // Each entry is added with its position in rows, and that position is the index that
    // FillMinutes and the printed "first" fields refer to.
    for (std::size_t i = 0; i < rows.size(); ++i) map.Add(*rows[i], static_cast<std::uint32_t>(i));
    // Filling may spill into hours and days not yet filled: go on until every slot is.
    for (bool filledAny = true; filledAny;) {
        filledAny = false;
        for (DayEntry* day = map.head(); day; day = day->next)
            for (int hour = 0; hour < kHoursPerDay; ++hour)
                if (day->hours[hour] && !day->hours[hour]->minutesFilled) {
                    map.FillMinutes(*day, hour, rows, folder);
                    filledAny = true;
                }
    }
    for (DayEntry* day = map.head(); day; day = day->next) {
        Json hours = Json::object();
        for (int hour = 0; hour < kHoursPerDay; ++hour) {
            const HourEntry* slot = day->hours[hour].get();
            // Hours without a slot are left out, so the keys of hours are only the hours that are
            // present, written as decimal strings.
            if (!slot) continue;
            hours[std::to_string(hour)] = {{"level", int{slot->level}},
                                           {"first", std::int64_t{slot->firstListIndex}},
                                           {"minutes", slot->minuteLevels}};
        }
        PrintJson({{"date", day->date}, {"first", day->firstListIndex}, {"hours", hours}});
    }
    return 0;
}

struct CardsOptions {
    std::optional<std::string> volumes;
    std::optional<std::string> settingsFolder;
};

int RunCards(const CardsOptions& options) {
    // options.volumes is passed on as it stands, whether or not --volumes was given.
    std::unique_ptr<VolumeProvider> volumes = MakeVolumeProvider(options.volumes);
    CardDiscovery discovery(*volumes);

    // Without a card the record folder is "filepath" of the viewer's setup.ini; when none is
    // set there is none to name (the viewer would offer a folder of its own choice).
    const std::filesystem::path settingsFolder = options.settingsFolder.value_or(
        (HomeFolder() / "Documents" / std::string(kCardFolderPrefix)).string());
    // Without --settings-dir, the settings folder is Documents followed by kCardFolderPrefix under
    // HOME, or under / when HOME is unset. The lambda reads "filepath" from kSetupSection of
    // setup.ini, with an empty path as its default.
    const std::filesystem::path recordFolder = discovery.ChooseAtStartUp([&] {
        return std::filesystem::path(ReadProfileString(settingsFolder / "setup.ini", kSetupSection,
                                                       "filepath", "", kSetupPathBufferSize));
    });

    std::vector<Volume> listed = volumes->List();
    Json cards = Json::array();
    for (const std::filesystem::path& root : discovery.cards()) {
        std::string label;
        // Takes the label of the listed volume whose root equals the card's root. The last match
        // wins, and the label stays empty when no volume matches.
        for (const Volume& volume : listed)
            if (volume.root == root) label = volume.label;
        cards.push_back(
            {{"root", root.string()}, {"form", RecognizeCard(root)}, {"letter", label}});
    }
    // These are printed as null, not as empty strings, when no card is selected or no record
    // folder is known.
    Json selected = nullptr;
    if (!discovery.selectedCard().empty()) selected = discovery.selectedCard().string();
    Json shownRecordFolder = nullptr;
    if (!recordFolder.empty()) shownRecordFolder = recordFolder.string();
    PrintJson({{"cards", cards}, {"selected", selected}, {"record_folder", shownRecordFolder}});
    return 0;
}

struct CopyOptions {
    std::string folder;
    std::string name;
    std::string destination;
};

int RunCopy(const CopyOptions& options) {
    // The destination is checked before the scan, so a bad DEST fails without reading DIR.
    if (!IsFolder(options.destination)) return Failure("not a folder: " + options.destination);
    CFileList list;
    ScanResult result;
    std::string folder = options.folder;
    if (!ScanOrFail(list, folder, result)) return Failure("not a folder: " + folder);
    const std::string name = RecordingNameGiven(options.name);
    const FileEntry* found = nullptr;
    // Stops at the first entry whose name matches exactly, after the extension has been stripped
    // from the name given.
    for (const FileEntry* entry = list.head(); entry && !found; entry = entry->next)
        if (entry->name == name) found = entry;
    if (!found) return Failure("no recording named " + options.name + " in " + folder);

    const FileEntry* entries[] = {found};
    CopyJobResult copied = CopyRecordings(entries, folder, options.destination);
    PrintJson({{"done", copied.done},
               {"files", PathArray(copied.files.touched)},
               {"replaced", PathArray(copied.files.replaced)},
               {"failed", copied.files.failed}});
    // The JSON line has already been printed, so even on failure the caller sees which files were
    // copied or replaced.
    if (!copied.files.failed.empty()) return Failure(FailedFiles("copy", copied.files.failed));
    return 0;
}

struct DeleteOptions {
    std::string folder;
    std::vector<std::string> names;
};

int RunDelete(const DeleteOptions& options) {
    CFileList list;
    ScanResult result;
    std::string folder = options.folder;
    if (!ScanOrFail(list, folder, result)) return Failure("not a folder: " + folder);

    std::vector<std::string> names;
    // Each name is reduced to the recording's name, so NAME may be given with or without its
    // extension.
    for (const std::string& name : options.names) names.push_back(RecordingNameGiven(name));
    DeleteJobResult deleted = DeleteRecordings(list, names, folder, ListFilter{});
    PrintJson({{"done", deleted.done},
               {"files", PathArray(deleted.files.touched)},
               {"failed", deleted.files.failed},
               {"not_found", deleted.notFound},
               {"remaining", deleted.remaining}});
    // Unknown names decide the message ahead of failed deletions, although both lists are already
    // in the printed line.
    if (!deleted.notFound.empty())
        return Failure("not deleted (no such recording): " + deleted.notFound.front());
    if (!deleted.files.failed.empty()) return Failure(FailedFiles("delete", deleted.files.failed));
    return 0;
}

}  // namespace

void AddLibraryCommands(CommandLine& line) {
    // Each command's options are held in a shared_ptr captured by its callback, so they outlive
    // this function while CLI11 writes the parsed values into them.
    auto scan = std::make_shared<ScanOptions>();
    CLI::App* command =
        line.Add(line.root(), "scan", "List the recordings of a folder, newest first",
                 [scan] { return RunScan(*scan); });
    command->add_option("DIR", scan->folder, "the folder (a card's root: its record folder)")
        ->required();
    command->add_flag("--probe", scan->probe, "read each recording's duration");
    command->add_flag("--summary", scan->summaryOnly,
                      "print only the count and the days with recordings (each once)");

    // daymap's only option is the folder, so the shared value is just that string.
    auto dayMap = std::make_shared<std::string>();
    command = line.Add(line.root(), "daymap", "Print the days and hours with recordings",
                       [dayMap] { return RunDayMap(*dayMap); });
    command->add_option("DIR", *dayMap, "the folder (a card's root: its record folder)")
        ->required();

    auto cards = std::make_shared<CardsOptions>();
    command = line.Add(line.root(), "cards", "List the camera cards among the removable volumes",
                       [cards] { return RunCards(*cards); });
    command->add_option("--volumes", cards->volumes,
                        "folders taken as the removable volumes, DIR:DIR...");
    command->add_option("--settings-dir", cards->settingsFolder,
                        "the viewer's settings folder (holding setup.ini)");
    command->footer(
        "record_folder: the first card's record folder; without a card, the folder of "
        "\"filepath\" in the viewer's setup.ini, or null when none is set there.");

    auto copy = std::make_shared<CopyOptions>();
    command = line.Add(line.root(), "copy", "Copy a recording with its sidecars into DEST",
                       [copy] { return RunCopy(*copy); });
    command->add_option("DIR", copy->folder, "the recordings' folder")->required();
    command->add_option("NAME", copy->name, "the recording's name, with or without its extension")
        ->required();
    command->add_option("DEST", copy->destination, "the destination folder")->required();

    auto remove = std::make_shared<DeleteOptions>();
    command = line.Add(line.root(), "delete", "Delete recordings with their sidecars",
                       [remove] { return RunDelete(*remove); });
    command->add_option("DIR", remove->folder, "the recordings' folder")->required();
    command
        ->add_option("NAME", remove->names,
                     "the recordings' names, with or without their extension, in any order")
        ->required();
}

}  // namespace kx::cli

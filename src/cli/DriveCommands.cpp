/*
 * Adds the drives command, which groups a folder's recordings into drives and prints one JSON line
 * per drive. RunDrives scans the record folder into a CFileList and probes each entry's duration.
 * It turns the entries DriveRecordingOf accepts into DriveRecording values and passes them all to
 * FindDrives, whose drives are printed in the order it returns them.
 */
#include "cli/DriveCommands.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/Json.h"
#include "library/CFileList.h"
#include "library/CardDiscovery.h"
#include "library/Drives.h"
#include "library/DurationProbe.h"
#include "library/FolderScan.h"

namespace kx::cli {
namespace {

int RunDrives(const std::string& given) {
    std::error_code error;
    // The error_code overload gives false instead of throwing for a missing or unreadable path.
    if (!std::filesystem::is_directory(given, error)) return Failure("not a folder: " + given);
    // A card's root stands for its record folder.
    const std::filesystem::path folder = RecordFolderMeant(given);
    CFileList list;
    ScanFolder(list, folder);
    std::vector<DriveRecording> recordings;
    for (FileEntry* entry = list.head(); entry; entry = entry->next) {
        // Each entry is probed before DriveRecordingOf reads it; entries it rejects are left out
        // of the drives.
        ProbeDuration(*entry, folder);
        if (auto recording = DriveRecordingOf(*entry)) recordings.push_back(std::move(*recording));
    }
    for (const Drive& drive : FindDrives(recordings)) {
        Json names = Json::array();
        for (const std::string& name : drive.recordings()) names.push_back(name);
        // Camera 0 is printed as front and any other number as rear.
        PrintJson({{"camera", drive.camera == 0 ? "front" : "rear"},
                   {"start", RecordingClockText(drive.start)},
                   {"end", RecordingClockText(drive.end)},
                   {"seconds", drive.seconds()},
                   {"recordings", names}});
    }
    return 0;
}

}  // namespace

void AddDriveCommands(CommandLine& line) {
    // Shared by the DIR binding and the action, so the parsed folder reaches RunDrives.
    auto folder = std::make_shared<std::string>();
    CLI::App* command = line.Add(
        line.root(), "drives",
        "List the drives of a folder: consecutive recordings of a camera (each starting within "
        "2 s of the end of the one before), parking recordings alone; start and end as "
        "recording-name times, seconds, and the recordings in time order",
        [folder] { return RunDrives(*folder); });
    command->add_option("DIR", *folder, "the folder (a card's root: its record folder)")
        ->required();
}

}  // namespace kx::cli

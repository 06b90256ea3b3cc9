/*
 * Implements kxcard devices and kxcard format. devices prints one JSON line for each device that
 * the active catalog offers. format refuses to run without --yes. It then either finds the target
 * in the catalog, where CheckFormatTarget may refuse it, or treats it as an image file once stat
 * has ruled out missing paths, block devices outside the list and anything that is not a regular
 * file. FormatFat32 writes the volume, and the resulting layout is printed as one JSON line. Each
 * refusal prints a JSON line with ok set to false and then returns the failure status.
 */
#include "cli/FormatCommands.h"

#include <sys/stat.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

#include "base/LanguageTable.h"
#include "cli/Json.h"
#include "format/DirectOrUDisksDevice.h"
#include "format/FormatFat32.h"
#include "format/FormatTargets.h"
#include "format/ImageFileDevice.h"
#include "platform/ProgramPath.h"

namespace kx::cli {
namespace {

using format::DeviceDescription;

// An MBR has four primary partitions; 0 is the whole image.
constexpr std::uint32_t kMaxPartition = 4;

// Filled by the parser set up in AddFormatCommands and read by RunFormat. An optional field stays
// unset when its option is not given, which is how RunFormat tells an explicit value from a
// default.
struct FormatOptions {
    std::string target;
    bool confirmed = false;
    std::optional<std::uint32_t> sectorSize;
    std::optional<std::uint32_t> partition;
    std::optional<std::string> programFolder;
    std::optional<std::string> language;
};

// The reason goes both into the printed JSON line and into Failure. The message member appears
// only when it is non-empty, which is the case only for a target holding a protected folder.
int PrintRefusal(const std::string& reason, const std::string& message = {}) {
    Json json = {{"ok", false}, {"reason", reason}};
    if (!message.empty()) json["message"] = message;
    PrintJson(json);
    return Failure(reason);
}

// "format_reject1", a line break, "format_reject2" (section "tooltip") in the chosen language.
std::string RejectMessage(const FormatOptions& options) {
    // The language defaults to kViewerLanguage, and the folder to the running program's folder,
    // when the options do not name them.
    LanguageTable table;
    table.Select(options.language.value_or(std::string(kViewerLanguage)),
                 options.programFolder.value_or(RunningProgramFolder().string()));
    std::string message = table.Text("format_reject1", kSectionTooltip);
    message += "\n";
    message += table.Text("format_reject2", kSectionTooltip);
    return message;
}

int RunDevices() {
    std::string why;
    auto catalog = format::LoadActiveCatalog(why);
    if (!catalog) return Failure(why);
    for (const DeviceDescription& device : format::OfferedDevices(*catalog))
        PrintJson({{"device", device.device},
                   {"label", device.label},
                   {"free", static_cast<std::int64_t>(device.freeBytes)},
                   {"size", static_cast<std::int64_t>(device.sizeBytes)},
                   {"removable", true}});
    return 0;
}

int RunFormat(const FormatOptions& options) {
    const std::filesystem::path target = options.target;
    const std::uint32_t sectorSize = options.sectorSize.value_or(0);
    const std::uint32_t partition = options.partition.value_or(0);
    // Records whether either image option was given at all. An explicit --partition 0 therefore
    // still counts as given in the device check below, even though its value equals the default.
    const bool imageOptions = options.sectorSize || options.partition;

    // This check runs before the catalog is loaded, so without --yes nothing is opened or written.
    if (!options.confirmed)
        return PrintRefusal("formatting erases everything on " + target.string() +
                            "; nothing was written (add --yes to format)");

    std::string why;
    auto catalog = format::LoadActiveCatalog(why);
    if (!catalog) return PrintRefusal(why);

    std::unique_ptr<format::BlockDevice> device;
    if (const DeviceDescription* known = format::FindDevice(*catalog, target)) {
        format::TargetVerdict verdict = format::CheckFormatTarget(
            *catalog, *known,
            format::ProtectedFolders(options.programFolder.value_or(RunningProgramFolder())));
        if (!verdict.allowed)
            return PrintRefusal(verdict.reason,
                                verdict.holdsProtectedFolder ? RejectMessage(options) : "");
        // This check runs after the verdict, so a device that is refused reports the refusal
        // rather than this usage error.
        if (!known->isImage && imageOptions)
            return UsageError("--sector-size and --partition are for image files only");
        // The partition is passed only when --partition was given. When --sector-size is absent,
        // the sector size goes through as 0.
        device = format::MakeFormatDevice(
            *known, sectorSize,
            options.partition ? std::optional<unsigned>(partition) : std::nullopt);
    } else {
        struct stat info {};
        if (::stat(target.c_str(), &info) != 0)
            return PrintRefusal(target.string() + " does not exist");
        // A block device that reaches this point is not among the catalog's devices, so it is
        // refused instead of being opened directly.
        if (S_ISBLK(info.st_mode))
            return PrintRefusal(target.string() +
                                " is not a removable device of this machine's device list");
        if (!S_ISREG(info.st_mode))
            return PrintRefusal(target.string() + " is neither a block device nor an image file");
        // An image file outside the catalog uses 512-byte sectors unless --sector-size is given,
        // and partition 0, the whole image, unless --partition is given.
        device = std::make_unique<format::ImageFileDevice>(target, sectorSize ? sectorSize : 512,
                                                           partition);
    }

    format::FormatResult result = format::FormatFat32(*device, format::CurrentLocalTime());
    if (!result.ok) {
        std::string reason = target.string() + ": " + result.reason;
        // The note about a partly written volume is added only when FormatFat32 reports that it
        // wrote sectors before failing.
        if (result.wroteSectors) reason += " (the volume was partly written: format it again)";
        return PrintRefusal(reason);
    }
    PrintJson({{"ok", true},
               {"S", static_cast<std::int64_t>(result.layout.bytesPerSector)},
               {"T", static_cast<std::int64_t>(result.layout.totalSectors)},
               {"F", static_cast<std::int64_t>(result.layout.fatSectors)},
               {"C", static_cast<std::int64_t>(result.layout.clusterCount)},
               // The same in words; the letters stay for the scripts that read them.
               {"bytesPerSector", static_cast<std::int64_t>(result.layout.bytesPerSector)},
               {"totalSectors", static_cast<std::int64_t>(result.layout.totalSectors)},
               {"fatSectors", static_cast<std::int64_t>(result.layout.fatSectors)},
               {"clusters", static_cast<std::int64_t>(result.layout.clusterCount)},
               {"serial", format::VolumeIdText(result.volumeId)}});
    return 0;
}

}  // namespace

void AddFormatCommands(CommandLine& line) {
    line.Add(line.root(), "devices", "List the removable devices that may be formatted",
             RunDevices);

    // The options live in a shared_ptr captured by the callback, so they outlive this function
    // while the parser writes the parsed values into them.
    auto options = std::make_shared<FormatOptions>();
    CLI::App* format =
        line.Add(line.root(), "format", "Format a card or an image file as FAT32 for the camera",
                 [options] { return RunFormat(*options); });
    format->add_option("TARGET", options->target, "a device of the list, or an image file")
        ->required();
    format->add_flag("--yes", options->confirmed, "erase everything on TARGET");
    // The range given is 1 to the largest uint32 for the sector size and 0 to kMaxPartition for
    // the partition, so a sector size of 0 cannot come from the command line.
    AddWhole(*format, "--sector-size", options->sectorSize, std::uint32_t{1},
             std::numeric_limits<std::uint32_t>::max(),
             "bytes per sector of an image file (default 512)");
    AddWhole(*format, "--partition", options->partition, std::uint32_t{0}, kMaxPartition,
             "the MBR partition of an image file to format (0: the whole image)");
    format->add_option("--program-dir", options->programFolder,
                       "the program's folder (it and the settings folder are protected)");
    format->add_option("--language", options->language, "the language of the messages");
    format->footer(
        "Prints bytesPerSector, totalSectors, fatSectors (sectors of one FAT), clusters and the "
        "volume's serial; S, T, F and C repeat the first four for older scripts.");
}

}  // namespace kx::cli

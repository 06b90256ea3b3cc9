/*
 * Builds the catalog of block devices and mount owners, either from sysfs and the mount table or
 * from a device list file named by an environment variable. It then decides which devices may be
 * offered or formatted. A mount owner records the disks a mount lives on, and CheckFormatTarget
 * uses it to keep the formatter away from disks that hold system folders or the program's folder.
 * FindDevice maps a user's path to a catalog entry: by device number for block devices, and by
 * resolved path for images.
 */
#include "format/FormatTargets.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <charconv>
#include <cstdlib>

#include "platform/AtomicFile.h"
#include "platform/VolumeProvider.h"

namespace kx::format {
namespace {

namespace fs = std::filesystem;

fs::path Resolved(const fs::path& path) {
    std::error_code error;
    // Missing trailing components are allowed; on any error the path as written is used,
    // normalized.
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? path.lexically_normal() : resolved;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // A trailing carriage return is dropped as well, so lines ending in CRLF parse the same.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        std::size_t end = text.find(separator);
        std::string_view part = Trim(text.substr(0, end));
        // Empty or blank parts are dropped: "a;;b;" gives "a" and "b".
        if (!part.empty()) parts.push_back(part);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return parts;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number, so "12x" and an empty text both fail.
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

bool ParseDeviceLine(std::string_view line, DeviceDescription& device, std::string& why) {
    // List entries count as images and as removable unless the fields say otherwise.
    device.isImage = true;
    device.removable = true;
    bool sizeGiven = false;
    for (std::string_view field : Split(line, ';')) {
        std::size_t equals = field.find('=');
        if (equals == std::string_view::npos) {
            why = "a field without '=': " + std::string(field);
            return false;
        }
        std::string_view key = Trim(field.substr(0, equals));
        std::string_view value = Trim(field.substr(equals + 1));
        bool ok = true;
        if (key == "device") {
            device.device = Resolved(fs::path(value)).string();
        } else if (key == "disk") {
            device.disk = Resolved(fs::path(value)).string();
        } else if (key == "removable") {
            ok = value == "0" || value == "1";
            // Any value other than 0 or 1 fails the line through ok below.
            device.removable = value == "1";
        } else if (key == "has_partitions") {
            ok = value == "0" || value == "1";
            device.diskHasPartitions = value == "1";
        } else if (key == "label") {
            device.label = value;
        } else if (key == "mounts") {
            // Several mount points are separated by commas, and each is resolved like device and
            // disk.
            for (std::string_view mount : Split(value, ','))
                device.mountPoints.push_back(Resolved(fs::path(mount)));
        } else if (key == "size") {
            ok = ParseNumber(value, device.sizeBytes);
            sizeGiven = true;
        } else if (key == "free") {
            ok = ParseNumber(value, device.freeBytes);
        } else if (key == "sector_size") {
            ok = ParseNumber(value, device.imageSectorSize);
        } else if (key == "partition") {
            ok = ParseNumber(value, device.imagePartition);
            // The partition also serves as the entry's partition number.
            device.partitionNumber = device.imagePartition;
        } else {
            why = "an unknown field: " + std::string(key);
            return false;
        }
        if (!ok) {
            why = "a bad value for " + std::string(key) + ": " + std::string(value);
            return false;
        }
    }
    if (device.device.empty()) {
        why = "a device without device=";
        return false;
    }
    // Without disk=, the device counts as its own disk.
    if (device.disk.empty()) device.disk = device.device;
    // Without size=, the size is the file's size, or 0 if it cannot be read; a size of 0 later
    // marks the entry as holding no medium.
    if (!sizeGiven) {
        std::error_code error;
        std::uintmax_t size = fs::file_size(device.device, error);
        device.sizeBytes = error ? 0 : size;
    }
    return true;
}

}  // namespace

DeviceCatalog ScanSystemDevices(const SysfsRoots& roots, const std::vector<MountEntry>& mounts) {
    const BlockTopology topology = ScanBlockTopology(roots);
    auto devicePath = [&](const std::string& name) { return (roots.dev / name).string(); };

    DeviceCatalog catalog;
    for (const MountEntry& mount : mounts) {
        MountOwner owner{mount.mountPoint, {}};
        // A mount whose device is not found keeps an empty disk set and so protects no disk.
        if (const BlockNode* node = topology.FindMounted(mount.major, mount.minor, mount.source)) {
            // A file system on a stacked device lives on that device and on the disks below.
            owner.disks.insert(devicePath(node->disk));
            for (const std::string& disk : topology.BaseDisks(node->name))
                owner.disks.insert(devicePath(disk));
        }
        catalog.mounts.push_back(std::move(owner));
    }

    for (const BlockNode& node : topology.nodes) {
        DeviceDescription device;
        device.device = devicePath(node.name);
        device.disk = devicePath(node.disk);
        device.major = node.major;
        device.minor = node.minor;
        device.partitionNumber = node.partitionNumber;
        device.start512 = node.start512;
        device.removable = node.removable;
        // Only a whole disk can have partitions in use; partitions always get false.
        device.diskHasPartitions = node.partitionNumber == 0 && topology.HasPartitions(node.disk);
        device.sizeBytes = node.sizeBytes;
        device.label = DeviceLabel(roots, node.name);
        for (const MountEntry& mount : mounts)
            if (mount.major == node.major && mount.minor == node.minor)
                device.mountPoints.push_back(mount.mountPoint);
        std::uint64_t ignoredSize = 0;
        // Free space comes from the first mount point only; unmounted devices keep their default.
        if (!device.mountPoints.empty())
            QueryVolumeSpace(device.mountPoints.front(), device.freeBytes, ignoredSize);
        catalog.devices.push_back(std::move(device));
    }
    return catalog;
}

std::optional<DeviceCatalog> ParseDeviceList(std::string_view text, std::string& why) {
    DeviceCatalog catalog;
    int lineNumber = 0;
    for (std::string_view line : Split(text, '\n')) {
        // Counts non-blank lines only, since Split drops blank ones.
        ++lineNumber;
        // Split trims each line, so a # after leading blanks also marks a comment.
        if (line.starts_with('#')) continue;
        DeviceDescription device;
        if (!ParseDeviceLine(line, device, why)) {
            why = "device list line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        }
        for (const fs::path& mount : device.mountPoints)
            catalog.mounts.push_back(MountOwner{mount, {device.disk}});
        catalog.devices.push_back(std::move(device));
    }
    return catalog;
}

std::optional<DeviceCatalog> LoadActiveCatalog(std::string& why) {
    const char* listFile = std::getenv(kFormatDevicesVariable);
    // Without the variable, the real system is scanned.
    if (!listFile) return ScanSystemDevices(SysfsRoots{}, ReadMountTable());
    std::optional<std::string> text = ReadWholeFile(listFile);
    if (!text) {
        why = std::string("cannot read the device list ") + listFile;
        return std::nullopt;
    }
    return ParseDeviceList(*text, why);
}

std::vector<DeviceDescription> OfferedDevices(const DeviceCatalog& catalog) {
    std::vector<DeviceDescription> offered;
    for (const DeviceDescription& device : catalog.devices)
        if (device.removable && device.sizeBytes > 0 && !device.diskHasPartitions)
            offered.push_back(device);
    return offered;
}

const DeviceDescription* FindDevice(const DeviceCatalog& catalog, const fs::path& target) {
    struct stat info {};
    // Block devices are matched by device number, so any path naming the same node finds them.
    // Other targets can only match image entries, by resolved path.
    const bool isBlock = ::stat(target.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
    const std::string resolved = Resolved(target).string();
    for (const DeviceDescription& device : catalog.devices) {
        if (device.isImage ? device.device == resolved
                           : isBlock && device.major == ::major(info.st_rdev) &&
                                 device.minor == ::minor(info.st_rdev))
            return &device;
    }
    return nullptr;
}

std::vector<fs::path> ProtectedFolders(const fs::path& programFolder) {
    std::vector<fs::path> folders;
    for (std::string_view folder : kSystemFolders) folders.push_back(Resolved(fs::path(folder)));
    if (!programFolder.empty()) folders.push_back(Resolved(programFolder));
    return folders;
}

TargetVerdict CheckFormatTarget(const DeviceCatalog& catalog, const DeviceDescription& device,
                                const std::vector<fs::path>& protectedFolders) {
    TargetVerdict verdict;
    // Holds the mount points in the same order as catalog.mounts, so the index MountHolding
    // returns also picks the owner.
    std::vector<MountEntry> mountPoints(catalog.mounts.size());
    for (std::size_t i = 0; i < catalog.mounts.size(); ++i)
        mountPoints[i].mountPoint = catalog.mounts[i].mountPoint;
    for (const fs::path& folder : protectedFolders) {
        int holder = MountHolding(mountPoints, folder);
        // A negative holder means no mount holds the folder.
        if (holder >= 0 && catalog.mounts[holder].disks.count(device.disk)) {
            verdict.holdsProtectedFolder = true;
            verdict.reason = device.device + " is on the disk that holds " + folder.string() +
                             " (mounted at " + catalog.mounts[holder].mountPoint.string() +
                             "); it is never formatted";
            return verdict;
        }
    }
    // The folder check runs first, and the first check that fails gives the reason.
    if (!device.removable) {
        verdict.reason = device.device +
                         " is not a removable device; only removable cards are "
                         "formatted";
        return verdict;
    }
    if (device.diskHasPartitions) {
        verdict.reason =
            device.device + " holds a partition table in use; format one of its partitions instead";
        return verdict;
    }
    if (device.sizeBytes == 0) {
        verdict.reason = device.device + " holds no medium";
        return verdict;
    }
    verdict.allowed = true;
    return verdict;
}

}  // namespace kx::format

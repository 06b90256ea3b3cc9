/*
 * Builds a snapshot of the block devices from sysfs. It holds one node per disk under block/ and
 * one per partition folder inside each disk, with device numbers, sizes and a removable flag. It
 * also holds the slaves lists that link stacked devices to the devices under them. Lookups by
 * numbers or name, the mapping of a mount's source to a node and the walk down to base disks all
 * read this snapshot.
 */
#include "platform/SysBlock.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>

#include "platform/MountTable.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty line, which callers take as absent. Trailing blanks
// and carriage returns are stripped so that exact comparisons such as "1" match.
std::string ReadFirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// Gives 0 for a missing file or for text that does not start with a decimal number. A leading
// number followed by other characters still counts: "123abc" gives 123.
std::uint64_t ReadNumber(const fs::path& file) {
    std::string text = ReadFirstLine(file);
    std::uint64_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} ? value : 0;
}

bool ReadDeviceNumbers(const fs::path& file, unsigned& major, unsigned& minor) {
    return ParseDeviceNumbers(ReadFirstLine(file), major, minor);
}

// sysfs counts sizes in 512-byte units whatever the logical sector size.
constexpr std::uint64_t kSysfsUnit = 512;
// Bounds how many slave levels BaseDisks follows, so that even a cyclic slaves list ends.
constexpr int kMaxStackDepth = 8;

}  // namespace

const BlockNode* BlockTopology::Find(unsigned major, unsigned minor) const {
    for (const BlockNode& node : nodes)
        if (node.major == major && node.minor == minor) return &node;
    return nullptr;
}

const BlockNode* BlockTopology::FindName(std::string_view name) const {
    for (const BlockNode& node : nodes)
        if (node.name == name) return &node;
    return nullptr;
}

// When no node has the mount's own numbers, the source is tried instead: a /dev/ path that stats
// as a block device is looked up by the numbers it names. Any other source yields null.
const BlockNode* BlockTopology::FindMounted(unsigned major, unsigned minor,
                                            std::string_view source) const {
    if (const BlockNode* node = Find(major, minor)) return node;
    struct stat info {};
    const std::string sourcePath(source);
    if (!source.starts_with("/dev/") || ::stat(sourcePath.c_str(), &info) != 0 ||
        !S_ISBLK(info.st_mode))
        return nullptr;
    return Find(::major(info.st_rdev), ::minor(info.st_rdev));
}

// True only when the name resolves to at least one base disk and every base disk is removable. An
// unknown name gives an empty set and so false.
bool BlockTopology::OnRemovableDisks(std::string_view name) const {
    const std::set<std::string> disks = BaseDisks(name);
    return !disks.empty() && std::all_of(disks.begin(), disks.end(), [&](const std::string& disk) {
        const BlockNode* node = FindName(disk);
        return node && node->removable;
    });
}

bool BlockTopology::HasPartitions(std::string_view disk) const {
    for (const BlockNode& node : nodes)
        if (node.disk == disk && node.partitionNumber != 0) return true;
    return false;
}

// Walks down slaves depth first. A node with no slaves, or one at the depth limit, contributes its
// disk, and names missing from nodes are dropped. Slaves are keyed by the whole disk, so a
// partition follows its disk's list. For example, dm-0 with slaves sdb1 and sdc1 yields {sdb,
// sdc}.
std::set<std::string> BlockTopology::BaseDisks(std::string_view name) const {
    std::set<std::string> disks;
    std::vector<std::pair<std::string, int>> pending{{std::string(name), 0}};
    while (!pending.empty()) {
        auto [current, depth] = pending.back();
        pending.pop_back();
        const BlockNode* node = FindName(current);
        if (!node) continue;
        auto below = slaves.find(node->disk);
        if (below == slaves.end() || below->second.empty() || depth >= kMaxStackDepth) {
            disks.insert(node->disk);
            continue;
        }
        for (const std::string& slave : below->second) pending.push_back({slave, depth + 1});
    }
    return disks;
}

// Directory errors end an iteration quietly, so a missing sysfs root gives an empty topology.
BlockTopology ScanBlockTopology(const SysfsRoots& roots) {
    BlockTopology topology;
    std::error_code error;
    for (const fs::directory_entry& diskEntry :
         fs::directory_iterator(roots.sys / "block", error)) {
        const fs::path diskDir = diskEntry.path();
        const std::string disk = diskDir.filename().string();
        BlockNode node;
        node.name = node.disk = disk;
        if (!ReadDeviceNumbers(diskDir / "dev", node.major, node.minor)) continue;
        // sysfs counts size in 512-byte units, so a size of 2048 gives 1048576 bytes.
        node.sizeBytes = ReadNumber(diskDir / "size") * kSysfsUnit;
        node.removable = DiskIsRemovable(roots, disk);
        topology.nodes.push_back(node);

        std::error_code innerError;
        for (const fs::directory_entry& child : fs::directory_iterator(diskDir, innerError)) {
            // Only subfolders that hold a partition file are partitions; queue, holders and the
            // like are passed over.
            if (!fs::exists(child.path() / "partition", innerError)) continue;
            BlockNode part;
            part.name = child.path().filename().string();
            part.disk = disk;
            if (!ReadDeviceNumbers(child.path() / "dev", part.major, part.minor)) continue;
            part.partitionNumber = static_cast<unsigned>(ReadNumber(child.path() / "partition"));
            part.sizeBytes = ReadNumber(child.path() / "size") * kSysfsUnit;
            part.start512 = ReadNumber(child.path() / "start");
            part.removable = node.removable;
            topology.nodes.push_back(part);
        }
        // A disk without a slaves folder records no entry, which BaseDisks treats as a base disk.
        for (const fs::directory_entry& slave :
             fs::directory_iterator(diskDir / "slaves", innerError))
            topology.slaves[disk].push_back(slave.path().filename().string());
    }
    return topology;
}

bool DiskIsRemovable(const SysfsRoots& roots, std::string_view disk) {
    const fs::path diskDir = roots.sys / "block" / std::string(disk);
    if (ReadFirstLine(diskDir / "removable") == "1") return true;
    return disk.starts_with("mmcblk") && ReadFirstLine(diskDir / "device" / "type") == "SD";
}

// Decodes udev's \xNN escapes to single bytes; a backslash without x and two hex digits after it
// is kept as it stands. For example, "MY\x20CARD" gives "MY CARD".
std::string DecodeUdevName(std::string_view name) {
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned value = 0;
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            auto result = std::from_chars(name.data() + i + 2, name.data() + i + 4, value, 16);
            if (result.ec == std::errc{} && result.ptr == name.data() + i + 4) {
                text.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        text.push_back(name[i]);
    }
    return text;
}

// Looks for the by-label link whose target ends in name (../../sdb1 for sdb1) and returns the
// link's decoded name. The result is empty when no link matches or the folder is missing.
std::string DeviceLabel(const SysfsRoots& roots, std::string_view name) {
    std::error_code error;
    for (const fs::directory_entry& link :
         fs::directory_iterator(roots.dev / "disk" / "by-label", error)) {
        std::error_code linkError;
        fs::path target = fs::read_symlink(link.path(), linkError);
        if (!linkError && target.filename() == name)
            return DecodeUdevName(link.path().filename().string());
    }
    return {};
}

}  // namespace kx

// Any partition size and sector size for the FAT32 layout: a size that is accepted gives a
// layout whose cluster count lies in FAT32's range, whose FAT holds an entry for every cluster
// without being more than a sector too large, and whose reserved area, FATs, root cluster and
// clusters all lie inside the partition; the boot and FS information sectors built from it say
// the same. A refused size says why.
#include <cstdint>
#include <cstring>
#include <vector>

#include "format/Fat32Layout.h"
#include "platform/ByteOrder.h"

namespace {

// FAT32's own limits on the cluster count, whatever the cluster size.
constexpr std::uint64_t kFat32MinimumClusters = 65525;
constexpr std::uint64_t kFat32MaximumClusters = 0x0FFFFFF5;
constexpr std::uint32_t kSectorSizes[] = {512, 1024, 2048, 4096};

std::uint64_t Read64(const std::uint8_t* data) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = value << 8 | data[i];
    return value;
}

void CheckLayout(const kx::format::Fat32Geometry& layout, std::uint64_t partitionBytes,
                 std::uint32_t bytesPerSector) {
    using namespace kx::format;
    const std::uint64_t total = layout.totalSectors;
    const std::uint64_t clusters = layout.clusterCount;
    const std::uint64_t fatBytes = std::uint64_t{layout.fatSectors} * bytesPerSector;
    if (layout.bytesPerSector != bytesPerSector) __builtin_trap();
    if (total != partitionBytes / bytesPerSector || total > 0xFFFFFFFF) __builtin_trap();
    if (clusters < kFat32MinimumClusters || clusters > kFat32MaximumClusters) __builtin_trap();
    // Every cluster and the two reserved entries have their 4 bytes in the FAT; a FAT that
    // would still hold them one sector smaller wastes that sector.
    if (fatBytes < 4 * (clusters + 2)) __builtin_trap();
    if (fatBytes >= 4 * (clusters + 2) + 2 * std::uint64_t{bytesPerSector}) __builtin_trap();
    // Reserved area, both FATs and the clusters inside the partition, with less than one
    // cluster left over at its end.
    const std::uint64_t dataEnd = layout.dataStart() + clusters * kSectorsPerCluster;
    if (layout.fatStart(0) != kReservedSectors) __builtin_trap();
    if (layout.fatStart(1) != kReservedSectors + layout.fatSectors) __builtin_trap();
    if (layout.dataStart() != layout.fatStart(1) + layout.fatSectors) __builtin_trap();
    if (layout.zeroedSectors() > total || dataEnd > total) __builtin_trap();
    if (total - dataEnd >= kSectorsPerCluster) __builtin_trap();

    std::vector<std::uint8_t> sector(bytesPerSector);
    BuildBootSector(sector, layout, DriveGeometry{63, 255, bytesPerSector}, 2048, 0x12345678);
    if (kx::Le16(sector.data() + 11) != bytesPerSector) __builtin_trap();
    if (kx::Le16(sector.data() + 14) != kReservedSectors) __builtin_trap();
    if (kx::Le32(sector.data() + 32) != total) __builtin_trap();
    if (kx::Le32(sector.data() + 36) != layout.fatSectors) __builtin_trap();
    if (sector[bytesPerSector - 2] != 0x55 || sector[bytesPerSector - 1] != 0xAA) __builtin_trap();
    BuildFsInfoSector(sector, layout);
    if (kx::Le32(sector.data() + 488) != clusters - 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const std::uint64_t partitionBytes = Read64(data);
    // One more byte picks a sector size; four more give any sector size at all.
    std::uint32_t bytesPerSector = kSectorSizes[size > 8 ? data[8] % 4 : 0];
    if (size >= 13) std::memcpy(&bytesPerSector, data + 9, 4);

    const kx::format::LayoutCheck check = kx::format::ComputeLayout(partitionBytes, bytesPerSector);
    if (check.geometry) {
        if (!check.reason.empty()) __builtin_trap();
        CheckLayout(*check.geometry, partitionBytes, bytesPerSector);
    } else if (check.reason.empty()) {
        __builtin_trap();
    } else if (kx::format::SectorSizeIsValid(bytesPerSector)) {
        // Refused with a usable sector size: too few or too many sectors or clusters.
        const std::uint64_t total = partitionBytes / bytesPerSector;
        if (total >= 65536 * 130ull && total <= 0xFFFFFFFEull) __builtin_trap();
    }
    return 0;
}

/*
 * Formats a plain image file as if it were a card. Open opens the file read-write and refuses
 * anything that is not a regular file. Lock takes an exclusive non-blocking flock. ReadGeometry
 * accepts the requested sector size with fixed image heads and sectors per track.
 * ReadPartitionInfo then picks the byte range to format: partition 0 means the whole file, and 1
 * to 4 name a primary entry of the MBR in the file's first sector. For a numbered partition
 * ReadGeometry must run first, because entry sectors are scaled by sectorSize_.
 */
#include "format/ImageFileDevice.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "format/MbrTable.h"
#include "format/SectorBuffer.h"

namespace kx::format {

ImageFileDevice::ImageFileDevice(std::filesystem::path path, std::uint32_t sectorSize,
                                 unsigned partition)
    : path_(std::move(path)), requestedSectorSize_(sectorSize), partition_(partition) {}

bool ImageFileDevice::Open() {
    fd_ = UniqueFd(::open(path_.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd_.valid()) return FailOpening("opening " + path_.string());
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0) return Fail(ErrnoText("examining " + path_.string()));
    // Directories, device nodes and other non-regular files are refused here even when they could
    // be opened.
    if (!S_ISREG(info.st_mode)) return Fail(path_.string() + " is not a plain image file");
    return true;
}

bool ImageFileDevice::Lock() {
    // Keeps two formatters from writing the same image at once.
    if (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0)
        return Fail(errno == EWOULDBLOCK ? path_.string() + " is being formatted by another program"
                                         : ErrnoText("locking " + path_.string()));
    return true;
}

bool ImageFileDevice::ReadGeometry(DriveGeometry& geometry) {
    if (!SectorSizeIsValid(requestedSectorSize_))
        return Fail("unsupported sector size " + std::to_string(requestedSectorSize_));
    geometry = DriveGeometry{kImageSectorsPerTrack, kImageHeads, requestedSectorSize_};
    // sectorSize_ stays 0 until this succeeds, and ReadPartitionInfo checks for that.
    sectorSize_ = requestedSectorSize_;
    return true;
}

bool ImageFileDevice::ReadPartitionInfo(PartitionInfo& partition) {
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0) return Fail(ErrnoText("examining " + path_.string()));
    const std::uint64_t fileBytes = static_cast<std::uint64_t>(info.st_size);
    // Partition 0 formats the whole file with no hidden sectors and records no table entry.
    if (partition_ == 0) {
        volumeOffset_ = 0;
        volumeLength_ = fileBytes;
        partition = PartitionInfo{fileBytes, 0};
        return true;
    }

    if (sectorSize_ == 0) return Fail("the sector size is not known yet");
    SectorBuffer sector(kMbrSize);
    if (!sector.ok()) return Fail("out of memory");
    if (!ReadAllAt(fd_.get(), sector.span(), 0))
        return Fail(ErrnoText("reading the partition table of " + path_.string()));
    std::string why;
    // Fails with its own reason unless partition_ is 1 to 4 and names a non-empty, non-extended
    // entry of a valid MBR, so the ParseMbr result and the index below are sure to be valid.
    if (!LocatePartitionType(sector.span(), partition_, std::nullopt, why)) return Fail(why);
    const MbrEntry entry = (*ParseMbr(sector.span()))[partition_ - 1];
    // Example: entry start 2048 and count 4096 with 512-byte sectors give offset 1,048,576 and
    // length 2,097,152.
    const std::uint64_t start = std::uint64_t{entry.start} * sectorSize_;
    const std::uint64_t length = std::uint64_t{entry.count} * sectorSize_;
    // Written so no sum can overflow. With a 1,000,000-byte file, start 1,048,576 fails the first
    // test. Start 512 with length 999,600 fails the second, since only 999,488 bytes remain.
    if (start > fileBytes || length > fileBytes - start)
        return Fail("partition " + std::to_string(partition_) + " reaches past the end of " +
                    path_.string());
    volumeOffset_ = start;
    volumeLength_ = length;
    // Only a numbered partition records which table, entry and start sector describe the volume.
    tablePath_ = path_;
    tableEntry_ = partition_;
    tableStart_ = entry.start;
    partition = PartitionInfo{length, entry.start};
    return true;
}

}  // namespace kx::format

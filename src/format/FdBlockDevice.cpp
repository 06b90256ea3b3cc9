/*
 * Holds the shared parts of devices reached through a file descriptor. Subclasses open the file
 * and set fd_, sectorSize_, the volume's offset and length, and where its MBR entry lives; these
 * methods work from those fields. Writes are kept inside the volume, the partition type byte can
 * be checked or changed, and Dismount then Unlock flush and close.
 */
#include "format/FdBlockDevice.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "format/MbrTable.h"
#include "format/SectorBuffer.h"

namespace kx::format {

std::string ErrnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool FdBlockDevice::FailOpening(const std::string& what) {
    // errno is read here, before Fail runs, because later calls may overwrite it.
    accessDenied_ = errno == EACCES || errno == EPERM;
    return Fail(ErrnoText(what));
}

bool FdBlockDevice::ReadKernelGeometry(const std::string& name, DriveGeometry& geometry) {
    int sectorSize = 0;
    if (::ioctl(fd_.get(), BLKSSZGET, &sectorSize) != 0 || sectorSize <= 0)
        return Fail(ErrnoText("reading the sector size of " + name));
    hd_geometry drive{};
    if (::ioctl(fd_.get(), HDIO_GETGEO, &drive) != 0)
        return Fail(ErrnoText("reading the geometry of " + name));
    geometry = DriveGeometry{drive.sectors, drive.heads, static_cast<std::uint32_t>(sectorSize)};
    // WriteSectors refuses to write until this sets a nonzero sector size.
    sectorSize_ = static_cast<std::uint32_t>(sectorSize);
    return true;
}

bool FdBlockDevice::ReadKernelLength(const std::string& name, std::uint64_t& length) {
    if (::ioctl(fd_.get(), BLKGETSIZE64, &length) != 0)
        return Fail(ErrnoText("reading the size of " + name));
    return true;
}

bool FdBlockDevice::WriteSectors(std::uint64_t first, std::span<const std::uint8_t> bytes) {
    if (!fd_.valid() || sectorSize_ == 0) return Fail("the volume is not open");
    if (bytes.size() % sectorSize_ != 0) return Fail("a write of a partial sector");
    const std::uint64_t count = bytes.size() / sectorSize_;
    const std::uint64_t volumeSectors = volumeLength_ / sectorSize_;
    // first is compared before the subtraction so the subtraction cannot wrap. With 1000 sectors,
    // first 998 and count 4, the check 4 > 2 refuses the write.
    if (first > volumeSectors || count > volumeSectors - first)
        return Fail("a write past the end of the volume (sector " + std::to_string(first) + ")");
    // Sector numbers are relative to the volume, so the byte position adds volumeOffset_.
    if (!WriteAllAt(fd_.get(), bytes, volumeOffset_ + first * sectorSize_))
        return Fail(ErrnoText("writing sector " + std::to_string(first)));
    return true;
}

bool FdBlockDevice::EditPartitionType(std::optional<std::uint8_t> type) {
    if (tablePath_.empty()) return Fail("the volume has no partition table");
    // Opened read-only when only checking, so a check needs no write access.
    UniqueFd table(::open(tablePath_.c_str(), (type ? O_RDWR : O_RDONLY) | O_CLOEXEC));
    if (!table.valid())
        return Fail(ErrnoText("opening the partition table on " + tablePath_.string()));
    SectorBuffer sector(kMbrSize);
    if (!sector.ok()) return Fail("out of memory");
    if (!ReadAllAt(table.get(), sector.span(), 0))
        return Fail(ErrnoText("reading the partition table on " + tablePath_.string()));
    std::string why;
    // Finds the type byte of entry tableEntry_ and checks that the entry still starts at
    // tableStart_.
    auto offset = LocatePartitionType(sector.span(), tableEntry_, tableStart_, why);
    if (!offset) return Fail(why);
    if (!type) return true;
    sector.span()[*offset] = *type;
    // Only the single type byte is written back. It is then flushed and closed with errors
    // checked, so a failed write is reported here.
    if (!WriteAllAt(table.get(), sector.span().subspan(*offset, 1), *offset) ||
        ::fsync(table.get()) != 0 || !table.Close())
        return Fail(ErrnoText("writing the partition type on " + tablePath_.string()));
    return true;
}

bool FdBlockDevice::Dismount() {
    if (!fd_.valid()) return Fail("the volume is not open");
    // fsync pushes the written sectors to the device before success is reported.
    if (::fsync(fd_.get()) != 0) return Fail(ErrnoText("flushing the volume"));
    return true;
}

bool FdBlockDevice::Unlock() {
    if (!fd_.Close()) return Fail(ErrnoText("closing the volume"));
    return true;
}

}  // namespace kx::format

/*
 * Formats a kernel block device named by a DeviceDescription. Open unmounts the device's mount
 * points, opens the node with O_EXCL and checks it still has the checked major and minor numbers.
 * Lock relies on that exclusive open, and geometry and length come from the kernel.
 * ReadPartitionInfo turns the partition start, given in 512-byte units, into a hidden-sector count
 * in the device's own sector size, so sectorSize_ must already be set.
 */
#include "format/LinuxBlockDevice.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>

namespace kx::format {
namespace {

// start512 is counted in 512-byte units whatever the device's real sector size.
constexpr std::uint64_t kSysfsUnit = 512;

}  // namespace

LinuxBlockDevice::LinuxBlockDevice(DeviceDescription description)
    : description_(std::move(description)) {}

bool LinuxBlockDevice::Open() {
    // Deeper mount points first, so a mount inside another one goes before it.
    std::vector<std::filesystem::path> mounts = description_.mountPoints;
    // Example: with /media/c and /media/c/boot, the longer path sorts first and is unmounted
    // first.
    std::sort(mounts.begin(), mounts.end(),
              [](const auto& a, const auto& b) { return a.native().size() > b.native().size(); });
    for (const std::filesystem::path& mount : mounts)
        if (::umount2(mount.c_str(), UMOUNT_NOFOLLOW) != 0 && errno != EINVAL)
            return errno == EPERM ? FailOpening("unmounting " + mount.string())
                                  : Fail(ErrnoText("cannot unmount " + mount.string() +
                                                   " (files may be open)"));

    // On a Linux block device O_EXCL makes the open exclusive, and it fails with EBUSY while the
    // device is mounted or held exclusively elsewhere.
    fd_ = UniqueFd(::open(description_.device.c_str(), O_RDWR | O_EXCL | O_CLOEXEC));
    if (!fd_.valid()) {
        if (errno == EBUSY)
            return Fail(description_.device + " is in use (mounted or opened by another program)");
        return FailOpening("opening " + description_.device);
    }
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0) return Fail(ErrnoText("examining " + description_.device));
    // The path must still name the device that was checked, not one that took its place.
    if (!S_ISBLK(info.st_mode) || ::major(info.st_rdev) != description_.major ||
        ::minor(info.st_rdev) != description_.minor)
        return Fail(description_.device + " is no longer the device that was checked");
    return true;
}

bool LinuxBlockDevice::Lock() {
    // The exclusive open is the lock: the kernel refuses mounts and other exclusive opens.
    return fd_.valid() ? true : Fail("the volume is not open");
}

bool LinuxBlockDevice::ReadGeometry(DriveGeometry& geometry) {
    return ReadKernelGeometry(description_.device, geometry);
}

bool LinuxBlockDevice::ReadPartitionInfo(PartitionInfo& partition) {
    std::uint64_t length = 0;
    if (!ReadKernelLength(description_.device, length)) return false;
    if (sectorSize_ == 0) return Fail("the sector size is not known yet");
    const std::uint64_t startBytes = description_.start512 * kSysfsUnit;
    // The start must fall on a whole sector and fit the 32-bit hidden-sector field. Example:
    // start512 2048 with 4096-byte sectors gives 256, while start512 63 gives 32,256 bytes, which
    // is not a multiple of 4096, and fails.
    if (startBytes % sectorSize_ != 0 || startBytes / sectorSize_ > 0xFFFFFFFFu)
        return Fail("the partition start of " + description_.device + " cannot be recorded");
    const std::uint32_t hidden = static_cast<std::uint32_t>(startBytes / sectorSize_);
    // The descriptor is the partition node itself, so the volume begins at offset 0 within it.
    volumeOffset_ = 0;
    volumeLength_ = length;
    // A whole disk (partition number 0) records no table entry.
    if (description_.partitionNumber != 0) {
        tablePath_ = description_.disk;
        tableEntry_ = description_.partitionNumber;
        tableStart_ = hidden;
    }
    partition = PartitionInfo{length, hidden};
    return true;
}

}  // namespace kx::format

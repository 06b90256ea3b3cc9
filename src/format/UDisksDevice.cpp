/*
 * Formats a card by having the UDisks2 service unmount it and open it. Open connects, resolves the
 * device to a UDisks2 object, reads its partition entry, unmounts every mount point and has the
 * service open the device read-write. It then checks that the descriptor really is the named
 * device or image. The later steps work on that descriptor and on the stored partition entry, and
 * Unlock and Close drop the bus connection after the base class has closed. directFailure_ holds
 * an earlier failure text that is added when UDisks2 cannot be reached.
 */
#include "format/UDisksDevice.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>

#include "format/ImageFileDevice.h"

namespace kx::format {

UDisksDevice::UDisksDevice(DeviceDescription description, std::string directFailure)
    : description_(std::move(description)), directFailure_(std::move(directFailure)) {}

bool UDisksDevice::FailStep(const std::string& step, const std::string& detail,
                            bool onDeviceObject) {
    // Reads the failure left by the last client call, so FailStep must come right after that call.
    const BusError& error = client_.error();
    if (error.unreachable) {
        std::string reason = "UDisks2 is not on the system bus (" + error.text() + ")";
        // When directFailure_ is set both reasons are given, that failure first.
        return Fail(directFailure_.empty() ? reason : directFailure_ + "; " + reason);
    }
    // onDeviceObject is false for steps before the object is known, so an unknown-object answer
    // there is not reported as the device being gone.
    const std::string answer = onDeviceObject && error.unknownObject
                                   ? "the device is gone (" + error.text() + ")"
                                   : error.text();
    // Example: step "could not unmount", device /dev/sdb1 and detail " (mounted at /media/c)" read
    // "UDisks2 could not unmount /dev/sdb1 (mounted at /media/c): " followed by the service's
    // text.
    return Fail("UDisks2 " + step + " " + description_.device + detail + ": " + answer);
}

bool UDisksDevice::Open() {
    if (!client_.Connect()) return FailStep("could not be asked about", {}, false);
    std::optional<std::string> object = client_.ResolveDevice(description_.device);
    if (!object) return FailStep("could not find", {}, false);
    // An empty object is a definite answer rather than a bus failure, so no bus error is added.
    if (object->empty()) return Fail("UDisks2 does not know " + description_.device);
    object_ = *object;
    std::optional<UDisksPartition> partition = client_.ReadPartition(object_);
    if (!partition) return FailStep("could not read the partition entry of");
    partition_ = *partition;
    // Unmounting comes before OpenDevice, whose O_EXCL open would fail while the device is still
    // mounted.
    if (!UnmountAll()) return false;

    std::optional<UniqueFd> fd = client_.OpenForWriting(object_);
    if (!fd) return FailStep("refused to open");
    fd_ = std::move(*fd);
    return CheckDescriptor();
}

bool UDisksDevice::UnmountAll() {
    std::size_t before = 0;
    for (bool first = true;; first = false) {
        std::optional<std::vector<std::string>> mounts = client_.MountPoints(object_);
        if (!mounts) return FailStep("could not read the mount points of");
        if (mounts->empty()) return true;
        // Each call unmounts at least one mount point; one that stays is not going away.
        if (!first && mounts->size() >= before)
            return Fail(description_.device + " is still mounted at " + mounts->front());
        before = mounts->size();
        if (!client_.Unmount(object_))
            return FailStep("could not unmount", " (mounted at " + mounts->front() + ")");
    }
}

bool UDisksDevice::CheckDescriptor() {
    const int mode = ::fcntl(fd_.get(), F_GETFL);
    // The descriptor must be open for both reading and writing, not just one of them.
    if (mode < 0 || (mode & O_ACCMODE) != O_RDWR)
        return Fail("UDisks2 did not open " + description_.device + " for writing");
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0) return Fail(ErrnoText("examining " + description_.device));
    isBlockDevice_ = S_ISBLK(info.st_mode);
    bool same = false;
    if (isBlockDevice_) {
        // A block device must not be described as an image and must carry the checked major and
        // minor numbers.
        same = !description_.isImage && ::major(info.st_rdev) == description_.major &&
               ::minor(info.st_rdev) == description_.minor;
    } else if (S_ISREG(info.st_mode) && description_.isImage) {
        // The image the device list names (when this user may not even look at it, the
        // service's answer is taken as it is).
        struct stat named {};
        // A failing stat counts as a match; otherwise the device and inode numbers must both be
        // equal.
        same = ::stat(description_.device.c_str(), &named) != 0 ||
               (named.st_dev == info.st_dev && named.st_ino == info.st_ino);
    }
    // Any other file type, or a regular file for a description that is not an image, ends here.
    if (!same) return Fail("UDisks2 handed over a descriptor that is not " + description_.device);
    return true;
}

bool UDisksDevice::Lock() {
    if (!fd_.valid()) return Fail("the volume is not open");
    // UDisks2 opened a block device exclusively: nothing else mounts or opens it meanwhile.
    // An image file is locked as when it is opened directly.
    if (!isBlockDevice_ && ::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0)
        return Fail(errno == EWOULDBLOCK
                        ? description_.device + " is being formatted by another program"
                        : ErrnoText("locking " + description_.device));
    return true;
}

bool UDisksDevice::ReadGeometry(DriveGeometry& geometry) {
    if (isBlockDevice_) return ReadKernelGeometry(description_.device, geometry);
    // An image file standing for a device.
    if (!SectorSizeIsValid(description_.imageSectorSize))
        return Fail("unsupported sector size " + std::to_string(description_.imageSectorSize));
    geometry = DriveGeometry{kImageSectorsPerTrack, kImageHeads, description_.imageSectorSize};
    // For an image this sets sectorSize_, which ReadPartitionInfo needs.
    sectorSize_ = description_.imageSectorSize;
    return true;
}

bool UDisksDevice::ReadPartitionInfo(PartitionInfo& partition) {
    if (sectorSize_ == 0) return Fail("the sector size is not known yet");
    std::uint64_t length = 0;
    if (isBlockDevice_) {
        if (!ReadKernelLength(description_.device, length)) return false;
    } else {
        struct stat info {};
        if (::fstat(fd_.get(), &info) != 0)
            return Fail(ErrnoText("examining " + description_.device));
        length = static_cast<std::uint64_t>(info.st_size);
    }
    std::uint64_t hidden = 0;
    if (partition_.present) {
        // Example: an offset of 1,048,576 bytes with 512-byte sectors gives 2048 hidden sectors.
        // An offset that is not a whole number of sectors, or that needs more than 32 bits, fails.
        if (partition_.offsetBytes % sectorSize_ != 0 ||
            partition_.offsetBytes / sectorSize_ > 0xFFFFFFFFu)
            return Fail("the partition start of " + description_.device + " cannot be recorded");
        hidden = partition_.offsetBytes / sectorSize_;
    }
    // The descriptor covers only this partition or image, so the volume starts at offset 0 within
    // it.
    volumeOffset_ = 0;
    volumeLength_ = length;
    partition = PartitionInfo{length, static_cast<std::uint32_t>(hidden)};
    return true;
}

bool UDisksDevice::CanSetPartitionType() {
    // Each check gives its own reason; only a non-container partition in a "dos" table passes.
    if (!partition_.present) return Fail("the volume has no partition table");
    if (partition_.isContainer) return Fail(description_.device + " is an extended partition");
    if (partition_.tableType == "gpt")
        return Fail("the card has a GUID partition table, whose partition type cannot be set");
    if (partition_.tableType != "dos")
        return Fail("the card's partition table (" + partition_.tableType +
                    ") has no MBR partition type");
    return true;
}

bool UDisksDevice::SetPartitionType(std::uint8_t type) {
    if (!CanSetPartitionType()) return false;
    char text[8];
    // Example: type 12 gives "0x0c"; 8 bytes hold "0x", two hex digits and the terminating zero
    // for any uint8_t.
    std::snprintf(text, sizeof text, "0x%02x", type);
    if (!client_.SetPartitionType(object_, text))
        return FailStep("refused to set the partition type of");
    return true;
}

bool UDisksDevice::Unlock() {
    // The base class closes first, and its result is returned whether or not the bus was
    // connected.
    const bool closed = FdBlockDevice::Unlock();
    client_.Disconnect();
    return closed;
}

void UDisksDevice::Close() {
    // Also drops the bus connection, which Disconnect allows more than once.
    FdBlockDevice::Close();
    client_.Disconnect();
}

}  // namespace kx::format

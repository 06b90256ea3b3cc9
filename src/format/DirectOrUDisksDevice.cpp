/*
 * Wraps a direct file-descriptor device. When opening it is refused for permission on a removable
 * device, a UDisks2 device built from the same description takes its place. Every later call goes
 * to whichever device active_ points at, and failures copy that device's error.
 */
#include "format/DirectOrUDisksDevice.h"

#include "platform/Trace.h"
#include "format/ImageFileDevice.h"
#include "format/LinuxBlockDevice.h"
#include "format/UDisksDevice.h"

namespace kx::format {

DirectOrUDisksDevice::DirectOrUDisksDevice(std::unique_ptr<FdBlockDevice> direct,
                                           DeviceDescription description)
    : direct_(std::move(direct)), active_(direct_.get()), description_(std::move(description)) {}

bool DirectOrUDisksDevice::Open() {
    // On success active_ stays on the direct device; any failure other than a permission refusal
    // is reported as it is.
    if (direct_->Open()) return true;
    if (!direct_->accessDenied()) return Passed(false);
    // Only removable cards are ever handed to the service (the target checks say so too).
    if (!description_.removable) return Passed(false);
    // The direct device is closed before the service takes over, and its error text is passed
    // along to the UDisks2 device.
    direct_->Close();
    Trace("DirectOrUDisksDevice::Open", 1, "%s; asking UDisks2\n", direct_->error().c_str());
    udisks_ = std::make_unique<UDisksDevice>(description_, direct_->error());
    active_ = udisks_.get();
    return Passed(active_->Open());
}

std::unique_ptr<BlockDevice> MakeFormatDevice(const DeviceDescription& device,
                                              std::uint32_t sectorSize,
                                              std::optional<unsigned> partition) {
    DeviceDescription described = device;
    std::unique_ptr<FdBlockDevice> direct;
    if (device.isImage) {
        // A zero size or empty partition keeps the list's values. The wrapper keeps this adjusted
        // copy, so it and the image device see the same settings.
        if (sectorSize != 0) described.imageSectorSize = sectorSize;
        if (partition) described.imagePartition = *partition;
        direct = std::make_unique<ImageFileDevice>(described.device, described.imageSectorSize,
                                                   described.imagePartition);
    } else {
        direct = std::make_unique<LinuxBlockDevice>(described);
    }
    return std::make_unique<DirectOrUDisksDevice>(std::move(direct), std::move(described));
}

}  // namespace kx::format

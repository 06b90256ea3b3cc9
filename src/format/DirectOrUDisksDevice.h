#pragma once
// The device the formatter writes for a device of the device list: opened directly when this
// user may (root, or a member of the disk group), and through UDisks2 when the direct open or
// unmount is refused for want of permission. Any other failure of the direct open stands.
#include <cstdint>
#include <memory>
#include <optional>

#include "format/BlockDevice.h"
#include "format/DeviceDescription.h"
#include "format/FdBlockDevice.h"

namespace kx::format {

class DirectOrUDisksDevice final : public BlockDevice {
  public:
    DirectOrUDisksDevice(std::unique_ptr<FdBlockDevice> direct, DeviceDescription description);

    bool Open() override;
    bool Lock() override { return Passed(active_->Lock()); }
    bool ReadGeometry(DriveGeometry& geometry) override {
        return Passed(active_->ReadGeometry(geometry));
    }
    bool ReadPartitionInfo(PartitionInfo& partition) override {
        return Passed(active_->ReadPartitionInfo(partition));
    }
    bool CanSetPartitionType() override { return Passed(active_->CanSetPartitionType()); }
    bool WriteSectors(std::uint64_t first, std::span<const std::uint8_t> bytes) override {
        return Passed(active_->WriteSectors(first, bytes));
    }
    bool SetPartitionType(std::uint8_t type) override {
        return Passed(active_->SetPartitionType(type));
    }
    bool Dismount() override { return Passed(active_->Dismount()); }
    bool Unlock() override { return Passed(active_->Unlock()); }
    void Close() override { active_->Close(); }

    // Whether the device was opened through UDisks2.
    bool throughUDisks() const { return udisks_ != nullptr; }

  private:
    bool Passed(bool ok) { return ok ? true : Fail(active_->error()); }

    std::unique_ptr<FdBlockDevice> direct_;
    std::unique_ptr<FdBlockDevice> udisks_;
    FdBlockDevice* active_;
    DeviceDescription description_;
};

// The device to format for an entry of the device list that passed the target checks: an
// image file (sectorSize 0 and no partition: the list's own values) or a block device, each
// falling back to UDisks2.
std::unique_ptr<BlockDevice> MakeFormatDevice(const DeviceDescription& device,
                                              std::uint32_t sectorSize,
                                              std::optional<unsigned> partition);

}  // namespace kx::format

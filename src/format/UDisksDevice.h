#pragma once
// A removable device opened through the UDisks2 service, as file managers do for a user who
// may not open the device node: UDisks2 unmounts its file system and hands over a read-write
// descriptor after the desktop's authorisation, and sets the MBR partition type, since the
// whole disk is not ours to open. The sectors are written through that descriptor.
#include <string>

#include "format/DeviceDescription.h"
#include "format/FdBlockDevice.h"
#include "format/UDisksClient.h"

namespace kx::format {

class UDisksDevice final : public FdBlockDevice {
  public:
    // directFailure: why the device could not be opened directly, told when UDisks2 is not
    // there to open it either.
    explicit UDisksDevice(DeviceDescription description, std::string directFailure = {});

    bool Open() override;
    bool Lock() override;
    bool ReadGeometry(DriveGeometry& geometry) override;
    bool ReadPartitionInfo(PartitionInfo& partition) override;
    bool CanSetPartitionType() override;
    bool SetPartitionType(std::uint8_t type) override;
    bool Unlock() override;
    void Close() override;

  private:
    // "UDisks2 <step> <device>[detail]: <its message>", or that UDisks2 is not there. A step
    // on the device's object that finds the object gone says the device is gone.
    bool FailStep(const std::string& step, const std::string& detail = {},
                  bool onDeviceObject = true);
    bool UnmountAll();
    bool CheckDescriptor();

    DeviceDescription description_;
    std::string directFailure_;
    UDisksClient client_;
    std::string object_;  // the device's block object
    UDisksPartition partition_;
    bool isBlockDevice_ = false;
};

}  // namespace kx::format

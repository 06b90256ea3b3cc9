#pragma once
// The texts of the format dialog that come from a device: its entry in the drive list, its
// free space and the confirmation that names what will be erased.
#include <cstdint>
#include <filesystem>
#include <string>

#include "format/DeviceDescription.h"

namespace kx {

// The device's mount root (or, when it is not mounted, its device name), a space, its label.
std::string DriveEntryText(const format::DeviceDescription& device);

// Bytes as "%.2f GB" of 2^30 bytes.
std::string GigabyteText(std::uint64_t bytes);

// The recordings (.mp4 and .avi files) in the camera folder KX-TMQ4/Record of any of the
// device's mount points; 0 when there is none or it cannot be read.
int CountCardRecordings(const format::DeviceDescription& device);

}  // namespace kx

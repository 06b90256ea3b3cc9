#pragma once
// A small front-camera AVI recording of the demo generator (96x64, 10 frames a second, no
// sound, with its GPS and G-sensor streams) written into a folder, and its list entry.
#include <filesystem>

#include "library/FileEntry.h"

namespace kx::test {

// Writes 20190412_120000's front recording of the given seconds into the folder; the entry is
// listed with listedDuration (0: without a length). Fails the running test when it cannot.
FileEntry WriteSmallAviRecording(const std::filesystem::path& folder, int seconds,
                                 int listedDuration);

}  // namespace kx::test

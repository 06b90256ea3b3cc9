/*
 * Writes a short front-camera AVI through the demo generator and returns the list entry that
 * describes it. The entry's name, date and time are the same values that name the file, but its
 * duration is the caller's listedDuration rather than the length written.
 */
#include "support/SmallAviRecording.h"

#include <gtest/gtest.h>

#include <string>

#include "demo/AviDemo.h"

namespace kx::test {

FileEntry WriteSmallAviRecording(const std::filesystem::path& folder, int seconds,
                                 int listedDuration) {
    AviDemoOptions options;
    options.seconds = seconds;
    options.framesPerSecond = 10;
    options.width = 96;
    options.height = 64;
    options.rearCamera = false;
    options.withSound = false;
    const std::string name = AviDemoName(20190412, 120000, false, 'F', 'N', 1);
    std::string error;
    // A failed write only marks the running test failed; the entry is still built and returned.
    EXPECT_TRUE(WriteAviDemoRecording(folder / (name + ".avi"), options, error)) << error;
    FileEntry entry;
    entry.scheme = 1;
    entry.name = name;
    entry.date = 20190412;
    entry.time = 120000;
    entry.duration = listedDuration;
    entry.extension = {'a', 'v', 'i'};
    return entry;
}

}  // namespace kx::test

/*
 * Produces the format dialog's device texts: the drive-list entry, a gigabyte figure and a count
 * of recordings on the card. Directory errors are taken as error codes, never as exceptions.
 */
#include "ui/format/FormatTexts.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "library/CardDiscovery.h"

namespace kx {
namespace {

// Binary gigabytes, so 32,000,000,000 bytes show as 29.80 GB.
constexpr double kBytesPerGigabyte = 1024.0 * 1024.0 * 1024.0;
constexpr std::size_t kGigabyteTextCapacity = 32;

bool IsRecordingFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // Lower-cased so that .MP4 and .AVI files count as well.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".mp4" || extension == ".avi";
}

}  // namespace

std::string DriveEntryText(const format::DeviceDescription& device) {
    std::string root =
        device.mountPoints.empty() ? device.device : device.mountPoints.front().string();
    return device.label.empty() ? root : root + " " + device.label;
}

std::string GigabyteText(std::uint64_t bytes) {
    std::array<char, kGigabyteTextCapacity> text{};
    std::snprintf(text.data(), text.size(), "%.2f GB",
                  static_cast<double>(bytes) / kBytesPerGigabyte);
    return text.data();
}

int CountCardRecordings(const format::DeviceDescription& device) {
    for (const std::filesystem::path& root : device.mountPoints) {
        const std::filesystem::path folder = CardRecordFolder(root, kCardFormFolder);
        std::error_code error;
        std::filesystem::directory_iterator entries(folder, error);
        // A record folder that cannot be opened moves on to the next mount point.
        if (error) continue;
        int count = 0;
        for (auto end = std::filesystem::directory_iterator(); entries != end;
             entries.increment(error)) {
            if (error) break;
            std::error_code typeError;
            if (entries->is_regular_file(typeError) && IsRecordingFile(entries->path())) ++count;
        }
        // Only the first mount point with a readable record folder is counted; a read error
        // part-way through returns the count so far.
        return count;
    }
    return 0;
}

}  // namespace kx

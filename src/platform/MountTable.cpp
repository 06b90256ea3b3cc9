/*
 * Parses mount table text, one mount per line in the field layout given in ParseMountInfo, and
 * picks the mount that most deeply holds a path. ReadMountTable reads the whole file and hands it
 * to ParseMountInfo, which skips any line it cannot parse. Path fields have octal escapes decoded.
 * MountHolding compares paths part by part through PathIsWithin and keeps the mount point with the
 * most parts.
 */
#include "platform/MountTable.h"

#include <charconv>
#include <optional>

#include "platform/AtomicFile.h"

namespace kx {
namespace {

std::string UnescapeMountField(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash needs three more characters; a backslash followed by three octal digits
        // becomes one byte, so "\040" becomes a space. Anything else is kept literally.
        if (field[i] == '\\' && field.size() - i >= 4) {
            std::string_view digits = field.substr(i + 1, 3);
            bool octal = true;
            for (char c : digits) octal = octal && c >= '0' && c <= '7';
            if (octal) {
                text.push_back(static_cast<char>(((digits[0] - '0') << 6) |
                                                 ((digits[1] - '0') << 3) | (digits[2] - '0')));
                i += 3;
                continue;
            }
        }
        text.push_back(field[i]);
    }
    return text;
}

std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t position = 0;
    while (position < line.size()) {
        // Only spaces separate fields. Runs of spaces give no empty fields, and tabs stay inside a
        // field.
        std::size_t start = line.find_first_not_of(' ', position);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        fields.push_back(line.substr(start, end - start));
        position = end;
    }
    return fields;
}

}  // namespace

bool ParseDeviceNumbers(std::string_view text, unsigned& major, unsigned& minor) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    // Both numbers must be plain decimal and fill their part of the text exactly: "8:1" passes,
    // while "8:" and "8:1x" fail.
    auto first = std::from_chars(text.data(), text.data() + colon, major);
    auto second = std::from_chars(text.data() + colon + 1, text.data() + text.size(), minor);
    return first.ec == std::errc{} && first.ptr == text.data() + colon &&
           second.ec == std::errc{} && second.ptr == text.data() + text.size();
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    // Fields: id parent major:minor root mount-point options [optional...] - type source super
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        std::vector<std::string_view> fields = SplitBlanks(line);
        // The search for "-" starts after the six fixed fields. Lines without it, or with fewer
        // than two fields after it, are skipped.
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        if (fields.size() < 6 || separator + 2 >= fields.size()) continue;
        MountEntry entry;
        if (!ParseDeviceNumbers(fields[2], entry.major, entry.minor)) continue;
        entry.root = UnescapeMountField(fields[3]);
        entry.mountPoint = UnescapeMountField(fields[4]);
        entry.fsType = UnescapeMountField(fields[separator + 1]);
        entry.source = UnescapeMountField(fields[separator + 2]);
        // Entries whose mount point is not an absolute path are dropped.
        if (!entry.mountPoint.is_absolute()) continue;
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

std::vector<MountEntry> ReadMountTable(const std::filesystem::path& file) {
    std::optional<std::string> text = ReadWholeFile(file);
    return text ? ParseMountInfo(*text) : std::vector<MountEntry>{};
}

bool PathIsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto pathPart = path.begin();
    for (auto folderPart = folder.begin(); folderPart != folder.end(); ++folderPart) {
        if (folderPart->empty()) continue;  // the empty last part of "/media/card/"
        // The comparison goes part by part, so "/media/cardx" is not within "/media/card". An
        // empty folder holds every path.
        if (pathPart == path.end() || *pathPart != *folderPart) return false;
        ++pathPart;
    }
    return true;
}

int MountHolding(const std::vector<MountEntry>& mounts, const std::filesystem::path& path) {
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const std::filesystem::path& point = mounts[i].mountPoint;
        if (!PathIsWithin(path, point)) continue;
        // Depth is the number of path parts of the mount point. For "/media/card/DCIM", both "/"
        // and "/media/card" hold it, and "/media/card" wins with more parts. The result is -1 when
        // no mount holds the path.
        std::size_t length = static_cast<std::size_t>(std::distance(point.begin(), point.end()));
        // With >=, a later entry of equal depth replaces an earlier one, so among mounts on the
        // same point the last one listed wins.
        if (best < 0 || length >= bestLength) {
            best = static_cast<int>(i);
            bestLength = length;
        }
    }
    return best;
}

}  // namespace kx

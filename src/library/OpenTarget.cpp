/*
 * Turns a path into an OpenTarget: a folder gives its record folder, a file gives its folder,
 * recording name and extension when the name parses as a recording.
 */
#include "library/OpenTarget.h"

#include "library/CardDiscovery.h"
#include "library/RecordingName.h"

namespace kx {

std::optional<OpenTarget> ResolveOpenTarget(const std::filesystem::path& path) {
    if (path.empty()) return std::nullopt;
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(path, error).lexically_normal();
    if (error) return std::nullopt;
    // A trailing slash leaves an empty last part: the folder is the path without it.
    const std::filesystem::path target =
        absolute.has_filename() ? absolute : absolute.parent_path();
    // A failed status is neither a folder nor a regular file, so such a path opens nothing.
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    if (std::filesystem::is_directory(status)) return OpenTarget{RecordFolderMeant(target), {}, {}};
    if (!std::filesystem::is_regular_file(status)) return std::nullopt;

    const std::string fileName = target.filename().string();
    const int scheme = SchemeOfFileName(fileName);
    if (scheme < 0) return std::nullopt;
    // kExtensionLength counts the dot: "NAME.MP4" gives the name "NAME" and, below, the extension
    // "MP4" in its own letter case.
    std::string name = fileName.substr(0, fileName.size() - kExtensionLength);
    if (!ParseRecordingName(name, scheme)) return std::nullopt;
    return OpenTarget{target.parent_path(), std::move(name),
                      fileName.substr(fileName.size() - kExtensionLength + 1)};
}

}  // namespace kx

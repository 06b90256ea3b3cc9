/*
 * Derives the program-files folder and each helper program's path from the executable's path,
 * which comes from /proc/self/exe. Each lookup first tries the executable's own folder, as a build
 * tree lays it out, then a fixed relative path into an installed tree. It falls back to the first
 * candidate when neither is found, so callers always get a path, even one that may not exist.
 */
#include "platform/ProgramPath.h"

#include <system_error>

namespace kx {
namespace {

// File system errors count as "not a folder", so an unreadable candidate is passed over instead of
// throwing.
bool IsDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

std::filesystem::path ExecutablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : path;
}

std::filesystem::path ProgramFolder(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    // A build tree (or any folder with lng/ beside the program) keeps the old rule.
    if (IsDirectory(folder / "lng")) return folder;
    // lexically_normal folds the "..": for /usr/bin/prog this gives /usr/share/kx-tmq4.
    const std::filesystem::path installed = (folder / kInstalledProgramFolder).lexically_normal();
    if (IsDirectory(installed)) return installed;
    return folder;
}

std::filesystem::path ViewerProgramPath(const std::filesystem::path& executable) {
    if (executable.filename() == kViewerExecutableName) return ProgramFolder(executable);
    return executable;
}

std::filesystem::path RunningProgramFolder() {
    return ProgramFolder(ExecutablePath());
}

std::filesystem::path HelperProgramOf(const std::filesystem::path& executable,
                                      std::string_view name) {
    const std::filesystem::path folder = executable.parent_path();
    const std::filesystem::path beside = folder / name;
    if (Exists(beside)) return beside;
    const std::filesystem::path installed =
        (folder / kInstalledHelperFolder / name).lexically_normal();
    return Exists(installed) ? installed : beside;
}

std::filesystem::path HelperProgram(std::string_view name) {
    return HelperProgramOf(ExecutablePath(), name);
}

}  // namespace kx

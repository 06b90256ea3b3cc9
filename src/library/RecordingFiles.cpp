#include "library/RecordingFiles.h"

#include <optional>
#include <system_error>

#include "library/RecordingName.h"
#include "platform/AtomicFile.h"
#include "platform/Trace.h"

namespace kx {
namespace {

std::string Reason(const std::filesystem::path& path, const std::string& what) {
    return path.string() + ": " + what;
}

// Copies source to a fresh file beside target, then renames it over target.
bool CopyOneFile(const std::filesystem::path& source, const std::filesystem::path& target,
                 FileSetReport& report) {
    std::error_code error;
    const bool existed = std::filesystem::exists(target, error);
    if (existed && IsSameFile(source, target)) {
        return true;  // the destination is the record folder itself: nothing to do
    }
    std::string why;
    if (!CopyFileAtomically(source, target, &why)) {
        report.failed.push_back(why);
        Trace("CopyFileSet", __LINE__, "copy of %s failed: %s\n", source.c_str(), why.c_str());
        return false;
    }
    report.touched.push_back(target);
    if (existed) report.replaced.push_back(target);
    return true;
}

void DeleteOneFile(const std::filesystem::path& path, FileSetReport& report) {
    std::error_code error;
    if (std::filesystem::remove(path, error)) {
        report.touched.push_back(path);
    } else if (error) {
        report.failed.push_back(Reason(path, error.message()));
        Trace("DeleteFileSet", __LINE__, "delete of %s failed: %s\n", path.c_str(),
              error.message().c_str());
    }
}

}  // namespace

void FileSetReport::Append(const FileSetReport& other) {
    touched.insert(touched.end(), other.touched.begin(), other.touched.end());
    replaced.insert(replaced.end(), other.replaced.begin(), other.replaced.end());
    failed.insert(failed.end(), other.failed.begin(), other.failed.end());
}

std::string FileSetStem(const std::string& name) {
    if (!name.empty() && (name.back() == 'F' || name.back() == 'R'))
        return name.substr(0, name.size() - 1);
    return name;
}

std::vector<std::string> FileSetNames(const FileEntry& entry) {
    if (entry.scheme == kSchemeAvi) return {entry.FileName()};
    const std::string stem = FileSetStem(entry.name);
    return {stem + ".3gf", stem + ".gps", entry.name + ".thm", entry.FileName()};
}

FileSetReport CopyFileSet(const FileEntry& entry, FolderNames& source,
                          const std::filesystem::path& destination) {
    FileSetReport report;
    for (const std::string& name : FileSetNames(entry)) {
        std::optional<std::filesystem::path> found = source.Find(name);
        if (!found) continue;  // a set often lacks its sidecars
        CopyOneFile(*found, destination / found->filename(), report);
    }
    return report;
}

FileSetReport DeleteFileSet(const FileEntry& entry, FolderNames& folder) {
    FileSetReport report;
    std::vector<std::string> names = FileSetNames(entry);
    std::size_t first = 0;
    const char last = entry.name.empty() ? '\0' : entry.name.back();
    if (entry.scheme == kSchemeMp4 && (last == 'F' || last == 'R')) {
        std::string partner = entry.name;
        partner.back() = last == 'F' ? 'R' : 'F';
        if (folder.Find(partner + ".mp4")) first = 2;  // the partner keeps the sidecars
    }
    for (std::size_t i = first; i < names.size(); ++i)
        if (std::optional<std::filesystem::path> found = folder.Find(names[i]))
            DeleteOneFile(*found, report);
    return report;
}

}  // namespace kx

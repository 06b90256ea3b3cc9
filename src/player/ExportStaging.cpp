/*
 * Reserves hidden files with random names beside each output, then renames them over their targets
 * in order and syncs each folder. Whatever is still reserved when a commit fails or the object is
 * destroyed is unlinked.
 */
#include "player/ExportStaging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/UniqueFd.h"

namespace kx {
namespace {

constexpr int kNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;  // the umask takes its share, as for any new file

std::string RandomSuffix(std::mt19937& random) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // sizeof counts the terminating NUL, so size minus 2 is the index of the last of the 62
    // letters.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kLetters) - 2);
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kLetters[pick(random)];
    return suffix;
}

void SyncFolder(const std::filesystem::path& folder) {
    // An empty folder means the current one; syncing the folder makes the rename itself durable.
    UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());  // best effort: some file systems refuse it
}

}  // namespace

PendingOutputs::~PendingOutputs() {
    RemovePending();
}

void PendingOutputs::RemovePending() {
    for (const Entry& entry : entries_)
        if (!entry.pending.empty()) ::unlink(entry.pending.c_str());
    entries_.clear();
}

std::filesystem::path PendingOutputs::Add(const std::filesystem::path& requested) {
    // A path ending in a separator has no file name to put a hidden name beside.
    if (requested.empty() || !requested.has_filename()) {
        error_ = requested.string() + ": not a file name";
        return {};
    }
    // A link is followed: the file it points to gets the output, the link stays.
    std::error_code error;
    std::filesystem::path target = requested;
    if (std::filesystem::is_symlink(requested, error))
        target = std::filesystem::weakly_canonical(requested, error);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        error_ = requested.string() + ": not a regular file";
        return {};
    }
    std::mt19937 random{std::random_device{}()};
    const std::string prefix = "." + target.filename().string() + ".pending-";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::filesystem::path pending =
            target.parent_path() / (prefix + RandomSuffix(random));
        // O_EXCL never opens an existing file, so a taken name is retried with a new suffix up to
        // 100 times; any other error stops at once.
        UniqueFd fd(::open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
        if (!fd.valid()) {
            if (errno == EEXIST) continue;
            error_ = target.string() + ": " + std::strerror(errno);
            return {};
        }
        // Only the permission bits of the replaced file are copied.
        if (exists) ::fchmod(fd.get(), existing.st_mode & 07777);
        entries_.push_back({target, pending});
        return pending;
    }
    error_ = target.string() + ": no free name for the output aside";
    return {};
}

bool PendingOutputs::CommitAll() {
    for (Entry& entry : entries_) {
        if (::rename(entry.pending.c_str(), entry.target.c_str()) != 0) {
            error_ = entry.target.string() + ": " + std::strerror(errno);
            RemovePending();
            return false;
        }
        // Cleared so that a later RemovePending skips a file already renamed into place.
        entry.pending.clear();
        SyncFolder(entry.target.parent_path());
    }
    entries_.clear();
    return true;
}

}  // namespace kx

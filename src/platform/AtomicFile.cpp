#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kx {
namespace {

constexpr std::size_t kCopyBufferSize = 1 << 20;
constexpr std::string_view kTemporarySuffix = "XXXXXX";  // what mkstemp fills in
constexpr mode_t kDefaultUmask = 022;

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: some file systems refuse to sync a folder
    ::close(fd);
}

// The process's umask, read without changing it (umask(2) would race with other threads).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    return kDefaultUmask;
}

std::string TemporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".";
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kTemporarySuffix.size() || name.rfind(prefix, 0) != 0)
        return false;
    for (char c : name.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Removes the temporary files of target that no writer holds any more. A live writer keeps
// an exclusive lock on its temporary file, so a file whose lock can be taken is left over
// from a write that never finished.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path();
    const std::string prefix = TemporaryPrefix(target);
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryName(entry->d_name, prefix)) continue;
        const std::filesystem::path candidate = folder / entry->d_name;
        UniqueFd fd(::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) stale.push_back(candidate);
    }
    ::closedir(listing);
    for (const std::string& path : stale) ::unlink(path.c_str());
}

bool SameIdentity(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

AtomicOutput::~AtomicOutput() {
    Abandon();
}

void AtomicOutput::Abandon() {
    fd_ = UniqueFd();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool AtomicOutput::Fail(const std::string& why) {
    error_ = target_.string() + ": " + why;
    Abandon();
    return false;
}

bool AtomicOutput::Begin(const std::filesystem::path& target, const std::filesystem::path& source) {
    struct stat sourceInfo {};
    const bool haveSource = !source.empty() && ::stat(source.c_str(), &sourceInfo) == 0;
    return Start(target, haveSource ? &sourceInfo : nullptr);
}

bool AtomicOutput::Begin(const std::filesystem::path& target, int sourceFd) {
    struct stat sourceInfo {};
    const bool haveSource = sourceFd >= 0 && ::fstat(sourceFd, &sourceInfo) == 0;
    return Start(target, haveSource ? &sourceInfo : nullptr);
}

bool AtomicOutput::Start(const std::filesystem::path& target, const struct stat* source) {
    Abandon();
    error_.clear();
    target_ = target;
    if (target.empty() || !target.has_filename()) return Fail("not a file name");
    std::error_code error;
    // A link is followed: the file it points to gets the new content.
    if (std::filesystem::is_symlink(target, error)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
        if (error) return Fail(error.message());
        target_ = resolved;
    }
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && source && SameIdentity(existing, *source))
        return Fail("is the source file itself");
    if (exists && !S_ISREG(existing.st_mode)) return Fail("not a regular file");

    RemoveStaleTemporaries(target_);
    std::string temporary =
        (target_.parent_path() / (TemporaryPrefix(target_) + std::string(kTemporarySuffix)))
            .string();
    fd_ = UniqueFd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd_.valid()) return Fail(std::strerror(errno));
    temporary_ = temporary;
    // Held until the rename, so that a later write of the same target sees it is not stale.
    ::flock(fd_.get(), LOCK_EX | LOCK_NB);
    // The permissions of the file being replaced, else those of a freshly created file.
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
    ::fchmod(fd_.get(), mode);
    return true;
}

bool AtomicOutput::Commit() {
    if (!fd_.valid() || temporary_.empty()) return Fail("nothing to commit");
    if (::fsync(fd_.get()) != 0) return Fail(std::strerror(errno));
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(std::strerror(errno));
    temporary_.clear();
    // Closed (and its lock released) only once the new file carries the target's name.
    if (!fd_.Close()) return Fail(std::strerror(errno));
    SyncFolder(target_.parent_path());
    return true;
}

bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicOutput output;
    return output.Begin(path) && WriteAll(output.fd(), bytes) && output.Commit();
}

bool CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                        std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    UniqueFd input(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!input.valid()) return fail(source.string() + ": " + std::strerror(errno));
    AtomicOutput output;
    if (!output.Begin(target, input.get())) return fail(output.error());

    std::vector<char> buffer(kCopyBufferSize);
    for (;;) {
        ssize_t got = ::read(input.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(source.string() + ": " + std::strerror(errno));
        if (got == 0) break;
        if (!WriteAll(output.fd(), {buffer.data(), static_cast<std::size_t>(got)}))
            return fail(target.string() + ": " + std::strerror(errno));
    }
    // Like a file copy of the platform, the copy keeps the recording's time, and it gets the
    // source's permissions rather than those of a fresh file.
    struct stat info {};
    if (::fstat(input.get(), &info) == 0) {
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ::futimens(output.fd(), times);
        ::fchmod(output.fd(), info.st_mode & 07777);
    }
    if (!output.Commit()) return fail(output.error());
    return true;
}

bool IsSameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
    std::error_code error;
    return std::filesystem::equivalent(first, second, error) && !error;
}

UniqueFile OpenFile(const std::filesystem::path& path, const char* mode) {
    return UniqueFile(std::fopen(path.c_str(), mode));
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace kx

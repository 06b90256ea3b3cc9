#include "platform/WriteFailure.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kx {
namespace {

// access() for writing: a mount that is read-only, a folder or file without write permission
// or with the immutable attribute (which binds root as well) all refuse.
bool Writable(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0 || errno == ENOENT;
}

std::uint64_t RoundUp(std::uint64_t bytes, std::uint64_t block) {
    if (block == 0) return bytes;
    return (bytes + block - 1) / block * block;
}

}  // namespace

WriteFailure ClassifyWriteFailure(const WriteTargetState& state) {
    if (!state.folderExists) return WriteFailure::kGone;
    if (state.readOnlyMount || !state.folderWritable || !state.fileWritable)
        return WriteFailure::kProtected;
    if (state.availableBytes < state.neededBytes) return WriteFailure::kFull;
    return WriteFailure::kOther;
}

WriteTargetState InspectWriteTarget(const std::filesystem::path& file, std::uint64_t bytes) {
    WriteTargetState state;
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code error;
    struct statvfs info {};
    if (!std::filesystem::is_directory(folder, error) || ::statvfs(folder.c_str(), &info) != 0)
        return state;
    state.folderExists = true;
    state.readOnlyMount = (info.f_flag & ST_RDONLY) != 0;
    state.folderWritable = ::access(folder.c_str(), W_OK) == 0;
    state.fileWritable = Writable(file);
    const std::uint64_t block = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    state.availableBytes = static_cast<std::uint64_t>(info.f_bavail) * block;
    // The new version is written beside the old one: at least one block is needed.
    state.neededBytes = RoundUp(bytes == 0 ? 1 : bytes, block);
    return state;
}

WriteFailure DiagnoseWriteFailure(const std::filesystem::path& file, std::uint64_t bytes) {
    return ClassifyWriteFailure(InspectWriteTarget(file, bytes));
}

const char* WriteFailureName(WriteFailure failure) {
    switch (failure) {
        case WriteFailure::kGone:
            return "gone";
        case WriteFailure::kProtected:
            return "write-protected";
        case WriteFailure::kFull:
            return "full";
        case WriteFailure::kOther:
            break;
    }
    return "unknown";
}

}  // namespace kx

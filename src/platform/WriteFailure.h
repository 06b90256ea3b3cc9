#pragma once
// Why a file could not be written, as far as the user can act on it: the medium is gone, it
// refuses changes, or it has no room. Worked out after a failed write from what the folder
// looks like now, so that every writer can name the cause without carrying error numbers.
#include <cstdint>
#include <filesystem>

namespace kx {

enum class WriteFailure {
    kGone,       // the folder (the card holding it) is no longer there
    kProtected,  // the file system or the folder refuses changes
    kFull,       // too little room for the file
    kOther,      // none of these: a fault of the file itself or of the device
};

// What was seen of the target's folder.
struct WriteTargetState {
    bool folderExists = false;
    bool readOnlyMount = false;
    bool folderWritable = false;
    bool fileWritable = true;  // an existing file that refuses changes; true when there is none
    std::uint64_t availableBytes = 0;
    std::uint64_t neededBytes = 0;
};

// The cause the state points to, in the order above.
WriteFailure ClassifyWriteFailure(const WriteTargetState& state);

// Looks at file's folder now: whether it exists, is mounted read-only or refuses changes,
// and whether it has room for bytes (rounded up to the file system's block).
WriteTargetState InspectWriteTarget(const std::filesystem::path& file, std::uint64_t bytes);

// Both: the cause of a failed write of bytes into file.
WriteFailure DiagnoseWriteFailure(const std::filesystem::path& file, std::uint64_t bytes);

// A short word for the trace log: "gone", "write-protected", "full", "unknown".
const char* WriteFailureName(WriteFailure failure);

}  // namespace kx

#pragma once
// The outputs of one export kept aside until every one of them is complete: each is written
// to a hidden file beside its target and renamed over the target only when all are done, so
// that a failure or a cancel of any output leaves none of them (and every earlier file at the
// targets as it was).
#include <filesystem>
#include <string>
#include <vector>

namespace kx {

class PendingOutputs {
  public:
    PendingOutputs() = default;
    ~PendingOutputs();
    PendingOutputs(const PendingOutputs&) = delete;
    PendingOutputs& operator=(const PendingOutputs&) = delete;

    // Reserves a hidden file (".name.pending-XXXXXX") beside target, with the permissions of a
    // file already at target or else those of a new file; the path to write the output to, or
    // an empty path with error() set. A writer replaces the reserved file by its result.
    std::filesystem::path Add(const std::filesystem::path& target);

    // Renames every reserved file over its target, in the order they were added. False with
    // error() set when a rename fails; the reserved files not yet renamed are then removed.
    bool CommitAll();

    const std::string& error() const { return error_; }

  private:
    struct Entry {
        std::filesystem::path target;
        std::filesystem::path pending;
    };
    void RemovePending();

    std::vector<Entry> entries_;
    std::string error_;
};

}  // namespace kx

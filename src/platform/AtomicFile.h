#pragma once
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/UniqueFd.h"

namespace kx {

// A new version of a file, written beside it under a temporary name (".name.XXXXXX") and put
// in its place only by Commit: flushed to the device, then renamed over the target. Until then
// the target stays exactly as it was; dropped without Commit (any failure) the temporary file
// is removed. A target that is a link gets the file it points to replaced, the link stays.
//
// Every file the core writes whole (exports, copies, settings) goes through it, so that a full
// disk, a pulled card or a failed step never leaves a truncated or half-written file.
class AtomicOutput {
  public:
    AtomicOutput() = default;
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Creates the temporary file for target. Refuses, before anything is created, a target
    // that is the source itself (the same file under any name or link): writing it would
    // destroy what is being read. Temporary files that earlier writes of the same target left
    // behind (a crash, a pulled card) are removed first. False with error() set.
    bool Begin(const std::filesystem::path& target, const std::filesystem::path& source = {});
    // The same with the source given as an open descriptor (-1: no source).
    bool Begin(const std::filesystem::path& target, int sourceFd);

    // Flushes the temporary file to the device and renames it over the target. On failure the
    // temporary file is removed and error() says why.
    bool Commit();

    // Removes the temporary file now; the target stays as it was.
    void Abandon();

    int fd() const { return fd_.get(); }
    const std::filesystem::path& temporaryPath() const { return temporary_; }
    const std::filesystem::path& target() const { return target_; }
    const std::string& error() const { return error_; }

  private:
    bool Start(const std::filesystem::path& target, const struct stat* source);
    bool Fail(const std::string& why);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    UniqueFd fd_;
    std::string error_;
};

// Writes bytes to a temporary file beside path, flushes it to the device and renames it over
// path, so that a reader (or a card pulled half-way) sees either the old or the new file.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Copies source to target through an AtomicOutput; the copy keeps the source's modification
// time and permissions. Refuses a target that is the source itself. On failure, error (when
// given) says why and target is as it was.
bool CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                        std::string* error = nullptr);

// True when both paths name the same existing file (also through links).
bool IsSameFile(const std::filesystem::path& first, const std::filesystem::path& second);

struct FileCloser {
    void operator()(std::FILE* file) const noexcept {
        if (file) std::fclose(file);
    }
};
// An open stdio file that is closed when it goes out of scope.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

UniqueFile OpenFile(const std::filesystem::path& path, const char* mode);

// The whole content of a regular file; empty when it is missing, not a regular file or cannot
// be read to the end.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace kx

#pragma once
// A folder of the fuzzing process on a memory file system (TMPDIR when set) for the files of one
// run: made empty when the run starts and removed when it ends, so that nothing is left behind
// and no run sees the files of the one before.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kx::fuzz {

class ScratchRun {
  public:
    ScratchRun() {
        const char* base = std::getenv("TMPDIR");
        if (!base) base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        folder_ = std::filesystem::path(base) / ("kx_fuzz_" + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        if (!std::filesystem::create_directories(folder_, ignored)) std::abort();
    }
    ~ScratchRun() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchRun(const ScratchRun&) = delete;
    ScratchRun& operator=(const ScratchRun&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

// Writes bytes to path, replacing what was there; false when that fails.
inline bool WriteBytes(const std::filesystem::path& path, const void* bytes, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace kx::fuzz

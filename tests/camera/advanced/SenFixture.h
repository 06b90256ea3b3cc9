#pragma once
// Recordings of the camera's layout made here with the demo encoder, in a private folder, for
// the sensitivity dialog and its player.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace kx::test {

// One acceleration record: time in ms and the three axis values as stored (not clamped).
struct AccelRecord {
    std::uint32_t time;
    std::array<std::int16_t, 3> axis;
};

// The 10-byte big-endian records of a ".3gf" sidecar or "3gf " box.
std::string AccelBytes(const std::vector<AccelRecord>& records);

struct SenRecording {
    int seconds = 2;
    int fps = 5;
    int keyInterval = 5;
    std::vector<AccelRecord> embedded;  // a "3gf " box inside the recording when not empty
    std::vector<AccelRecord> sidecar;   // a ".3gf" sidecar beside it when not empty
};

// A recording of this many seconds, with embedded acceleration records when given.
SenRecording Lasting(int seconds, std::vector<AccelRecord> embedded = {});

class SenFolder {
  public:
    // Writes <folder>/<name>.mp4 (and its sidecar); returns its path.
    std::filesystem::path Record(const std::string& name, const SenRecording& recording = {});
    const std::filesystem::path& path() const { return dir_.path(); }

  private:
    TempDir dir_;
};

// How long a test waits for the player threads (QTest::qWaitFor).
inline constexpr int kPlayerWaitMs = 20000;

}  // namespace kx::test

#pragma once
// kxcard info FILE; samples FILE [--track N]; export SRC OUT [--from S] [--to E] [--no-sound]
// [--front] [--rear] [--gpx] [--overwrite]. Each serves MP4 and AVI recordings; the file's
// extension picks the reader.
#include <optional>
#include <string>

#include "cli/CommandLine.h"

namespace kx::cli {

// Seconds accepted by --from and --to.
inline constexpr int kMaxExportSeconds = 1'000'000;

struct ExportOptions {
    std::string source;
    std::string output;
    std::optional<int> from;
    std::optional<int> to;
    bool noSound = false;
    bool front = false;
    bool rear = false;
    bool gpsTrack = false;   // the range's GPS track beside OUT
    bool overwrite = false;  // an existing OUT (not a recording of the card) is replaced
};

void AddMediaCommands(CommandLine& line);

}  // namespace kx::cli

#pragma once
// The AVI side of kxcard info, samples and export.
#include <filesystem>

#include "cli/MediaCommands.h"

namespace kx::cli {

int RunAviInfo(const std::filesystem::path& path);
int RunAviSamples(const std::filesystem::path& path);
// --from defaults to 0 and --to to the end; both cameras unless --front or --rear.
int RunAviExport(const ExportOptions& options);

}  // namespace kx::cli

#pragma once
// The AVI side of kxcard info and samples.
#include <filesystem>

#include "cli/MediaCommands.h"

namespace kx::cli {

int RunAviInfo(const std::filesystem::path& path);
int RunAviSamples(const std::filesystem::path& path);

}  // namespace kx::cli

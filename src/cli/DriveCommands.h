#pragma once
#include "cli/CommandLine.h"

namespace kx::cli {

// kxcard drives DIR: one JSON line per drive of the folder's recordings.
void AddDriveCommands(CommandLine& line);

}  // namespace kx::cli

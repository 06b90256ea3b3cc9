#pragma once
#include "cli/CommandLine.h"

namespace kx::cli {

// kxcard scan DIR [--probe] [--summary] (--summary prints only the last line); daymap DIR;
// cards [--volumes LIST] [--settings-dir DIR]; copy DIR NAME DEST; delete DIR NAME...
void AddLibraryCommands(CommandLine& line);

}  // namespace kx::cli

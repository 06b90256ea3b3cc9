#pragma once
#include "cli/CommandLine.h"

namespace kx::cli {

// kxcard play FILE [--rear FILE] [--speed 0-3] [--start S] [--script CMDS] [--fast]
void AddPlayCommands(CommandLine& line);

}  // namespace kx::cli

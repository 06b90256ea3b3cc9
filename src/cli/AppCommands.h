#pragma once
#include "cli/CommandLine.h"

namespace kx::cli {

// kxcard version; kxcard text KEY SECTION [--program-dir DIR] [--language NAME]
void AddAppCommands(CommandLine& line);

}  // namespace kx::cli

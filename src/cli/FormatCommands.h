#pragma once
#include "cli/CommandLine.h"

namespace kx::cli {

// kxcard devices; kxcard format TARGET --yes [--sector-size N] [--partition N]
// [--program-dir DIR] [--language NAME]
void AddFormatCommands(CommandLine& line);

}  // namespace kx::cli

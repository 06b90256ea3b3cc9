#pragma once
#include "cli/CommandLine.h"

namespace kx::cli {

// kxcard camera identify ROOT | camera get ROOT [--show-password] | camera put ROOT FILE.json|-;
// kxcard password encode TEXT | password decode HEX
void AddCameraCommands(CommandLine& line);

}  // namespace kx::cli

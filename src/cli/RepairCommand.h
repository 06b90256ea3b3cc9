#pragma once
// kxcard repair FILE: mends a damaged recording in place (an MP4 cut short gets its sample
// tables rebuilt and a new movie header; an AVI without its index gets the index back) and
// prints what it changed.
#include "cli/CommandLine.h"

namespace kx::cli {

void AddRepairCommand(CommandLine& line);

}  // namespace kx::cli

#pragma once
#include "cli/CommandLine.h"

namespace kx::cli {

// kxcard mkdemo DIR [--seconds N] [--size WxH] [--rear-size WxH] [--hevc] [--single | --pair];
// kxcard avi-demo OUT_DIR [--seconds N]
void AddDemoCommands(CommandLine& line);

}  // namespace kx::cli

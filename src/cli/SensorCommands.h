#pragma once
#include "cli/CommandLine.h"

namespace kx::cli {

// kxcard gps FILE [--format json|gpx|kml|csv] | gps FILE --at MS; kxcard accel FILE
void AddSensorCommands(CommandLine& line);

}  // namespace kx::cli

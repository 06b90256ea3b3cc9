#pragma once
// kxcard export SRC OUT: a range of an MP4 or AVI recording through the export job the export
// dialog runs, so both name and write the outputs the same way.
#include "cli/MediaCommands.h"

namespace kx::cli {

// MP4: --from and --to are needed, --front and --rear refused. AVI: --from defaults to 0 and
// --to to the end; both cameras unless --front or --rear, the rear clip named by the one rule
// of the export names.
int RunExport(const ExportOptions& options);

}  // namespace kx::cli

// kxcard-media: the kxcard commands that decode or encode pictures with FFmpeg. kxcard runs it
// in its own place for them.
#include "cli/DemoCommands.h"
#include "cli/PlayCommands.h"

int main(int argc, char** argv) {
    kx::cli::CommandLine line("kxcard (playing and demo recordings)");
    kx::cli::AddPlayCommands(line);
    kx::cli::AddDemoCommands(line);
    return line.Run(argc, argv);
}

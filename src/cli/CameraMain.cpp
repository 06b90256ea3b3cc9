// kxcard-camera: the kxcard commands on the camera's settings and its protected Wi-Fi password,
// which need libcrypto. kxcard runs it in its own place for them.
#include "cli/CameraCommands.h"

int main(int argc, char** argv) {
    kx::cli::CommandLine line("kxcard (the camera's settings)");
    kx::cli::AddCameraCommands(line);
    return line.Run(argc, argv);
}

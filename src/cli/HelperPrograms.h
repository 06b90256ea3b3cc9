#pragma once
// The commands kxcard hands to a program of their own beside it, so that every other command
// starts without loading the large libraries these need: kxcard-media links FFmpeg (playing,
// and the demo card's encoders), kxcard-camera links libcrypto (the camera's protected Wi-Fi
// password). The program is run in kxcard's place with the same arguments, so the output,
// the errors and the exit status are its own.
#include <string>
#include <string_view>

#include "cli/CommandLine.h"

namespace kx::cli {

inline constexpr std::string_view kMediaProgram = "kxcard-media";
inline constexpr std::string_view kCameraProgram = "kxcard-camera";

struct HelperCommand {
    std::string_view name;
    std::string_view description;
    std::string_view program;
};

inline constexpr HelperCommand kHelperCommands[] = {
    {"play", "Play a recording (and its rear partner) and print the player's messages",
     kMediaProgram},
    {"mkdemo", "Build a demo card of recordings with sensor data", kMediaProgram},
    {"avi-demo", "Write a set of demo AVI recordings", kMediaProgram},
    {"camera", "Read or change the camera's settings file on a card", kCameraProgram},
    {"password", "The camera's protected Wi-Fi password form", kCameraProgram},
};

// The command of that name served by a helper program; null for kxcard's own commands.
const HelperCommand* FindHelperCommand(std::string_view name);
std::string HelperDescription(std::string_view name);

// Replaces this process with the helper program (HelperProgram: beside the running executable
// in a build tree, under libexec when installed), given
// argv unchanged. Returns only when it cannot be started: the failure status, with a message.
int RunHelperProgram(const HelperCommand& command, char** argv);

// Lists the helper commands among line's subcommands (for kxcard --help); they are never
// parsed here.
void AddHelperCommandNames(CommandLine& line);

}  // namespace kx::cli

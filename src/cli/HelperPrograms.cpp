/*
 * Looks up the commands that helper programs serve in kHelperCommands. It runs one of those
 * programs in this process's place and lists their names among kxcard's subcommands.
 */
#include "cli/HelperPrograms.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/ProgramPath.h"

namespace kx::cli {

const HelperCommand* FindHelperCommand(std::string_view name) {
    for (const HelperCommand& command : kHelperCommands)
        if (command.name == name) return &command;
    return nullptr;
}

std::string HelperDescription(std::string_view name) {
    const HelperCommand* command = FindHelperCommand(name);
    return command ? std::string(command->description) : std::string();
}

int RunHelperProgram(const HelperCommand& command, char** argv) {
    const std::filesystem::path program = HelperProgram(command.program);
    std::string programText = program.string();
    // argv[0] points into programText. That string stays alive, because execv either replaces the
    // process or returns while this function is still running.
    argv[0] = programText.data();
    // Flushes stdout so that anything kxcard has buffered is written out before execv discards
    // this process's buffers.
    std::fflush(stdout);
    execv(programText.c_str(), argv);
    return Failure("cannot start " + programText + ": " + std::strerror(errno));
}

void AddHelperCommandNames(CommandLine& line) {
    for (const HelperCommand& command : kHelperCommands) {
        CLI::App* listed = line.Add(line.root(), std::string(command.name),
                                    std::string(command.description), [] { return 0; });
        // The callback only returns 0. allow_extras and prefix_command let any arguments after the
        // name pass the parser without being checked.
        listed->allow_extras();
        listed->prefix_command();
    }
}

}  // namespace kx::cli

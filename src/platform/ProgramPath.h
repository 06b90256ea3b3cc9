#pragma once
#include <filesystem>
#include <string_view>

namespace kx {

inline constexpr std::string_view kViewerExecutableName = "KX-TMQ4_Viewer";

// Where an installed tree keeps the program files and the helper programs, relative to the
// folder of the executables (<prefix>/bin). Relative, so that any prefix works, also a moved one.
inline constexpr std::string_view kInstalledProgramFolder = "../share/kx-tmq4";
inline constexpr std::string_view kInstalledHelperFolder = "../libexec/kx-tmq4";

// The full path of the running executable (empty when the system does not tell).
std::filesystem::path ExecutablePath();

// The program folder of an executable: the folder that holds lng/ and the other program files.
// In a build tree that is the executable's own folder (lng/ lies beside it); in an installed
// tree it is <prefix>/share/kx-tmq4, found from the executable's folder <prefix>/bin.
std::filesystem::path ProgramFolder(const std::filesystem::path& executable);

// The viewer's program path: the program folder when the executable carries the viewer's own
// name, otherwise the executable's full path unchanged (a renamed copy finds no program files).
std::filesystem::path ViewerProgramPath(const std::filesystem::path& executable);

// The program folder of the running executable, whatever its name (used by the command-line
// tool).
std::filesystem::path RunningProgramFolder();

// A helper program that the running executable starts: beside it in a build tree, under
// <prefix>/libexec/kx-tmq4 in an installed tree.
std::filesystem::path HelperProgram(std::string_view name);

// The same rule for a given executable (the tests check it on made-up trees).
std::filesystem::path HelperProgramOf(const std::filesystem::path& executable,
                                      std::string_view name);

}  // namespace kx

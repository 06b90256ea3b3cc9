#pragma once
// What a path handed to the viewer opens (its command line, a second start, a drop on the
// window): a folder is a record folder (a card's root stands for the one inside it); a file
// named like a recording (MP4 or AVI) is played from its folder. Anything else opens nothing.
#include <filesystem>
#include <optional>
#include <string>

namespace kx {

struct OpenTarget {
    std::filesystem::path recordFolder;
    // The recording's name without its extension and its extension ("mp4", "avi" in the
    // file's own letter case); both empty when a folder was opened.
    std::string recording;
    std::string extension;
};

std::optional<OpenTarget> ResolveOpenTarget(const std::filesystem::path& path);

}  // namespace kx

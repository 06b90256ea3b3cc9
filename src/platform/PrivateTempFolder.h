#pragma once
// Scratch folders of one run: created fresh under an unpredictable name, so that no other user
// can place a file or a link where the program is about to write.
#include <filesystem>
#include <string>
#include <string_view>

namespace kx {

// Creates a new folder named prefix + six random characters, open to this user only, in the
// system's temporary folder ($TMPDIR, else /tmp). An empty path, with error set, when it
// cannot be created.
std::filesystem::path CreatePrivateTempFolder(std::string_view prefix, std::string& error);

}  // namespace kx

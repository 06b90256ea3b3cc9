/*
 * Creates the scratch folder in two steps: find the system temporary folder, then let mkdtemp
 * replace the template's six X's with a unique name. Either failure yields an empty path and a
 * reason in error.
 */
#include "platform/PrivateTempFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace kx {

std::filesystem::path CreatePrivateTempFolder(std::string_view prefix, std::string& error) {
    std::error_code failure;
    const std::filesystem::path base = std::filesystem::temp_directory_path(failure);
    if (failure) {
        error = "no temporary folder: " + failure.message();
        return {};
    }
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {  // mode 0700, never an existing name
        error = "cannot create a scratch folder in " + base.string() + ": " + std::strerror(errno);
        return {};
    }
    return pattern;
}

}  // namespace kx

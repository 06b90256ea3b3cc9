#include "sensors/SensorFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/Trace.h"

namespace kx {

std::optional<std::size_t> SetData(const std::filesystem::path& path,
                                   std::span<std::uint8_t> buffer) {
    constexpr const char* kTag = "CDispCtrlDlg::SetData";
    if (buffer.empty()) return std::nullopt;
    UniqueFile file = OpenFile(path, "rb");
    if (!file) {
        // Most recordings have no sidecar (their data is inside, or they have none): that is
        // no failure. One that is there and cannot be opened is.
        if (errno != ENOENT)
            Trace(kTag, __LINE__, "%s: the sensor file could not be opened (%s)\n", path.c_str(),
                  std::strerror(errno));
        return std::nullopt;
    }
    std::size_t room = buffer.size() - 1;
    std::size_t length = std::fread(buffer.data(), 1, room, file.get());
    if (std::ferror(file.get())) {
        Trace(kTag, __LINE__, "%s: the sensor file could not be read\n", path.c_str());
        return std::nullopt;
    }
    if (length == room && std::fgetc(file.get()) != EOF)
        Trace(kTag, __LINE__, "%s: the sensor file is longer than its buffer, cut to %zu bytes\n",
              path.c_str(), length);
    buffer[length] = 0;
    return length;
}

}  // namespace kx

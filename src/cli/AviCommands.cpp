#include "cli/AviCommands.h"

#include <cstdio>
#include <filesystem>

#include "cli/Json.h"
#include "containers/AviReader.h"

namespace kx::cli {
namespace {

// A four-character code as JSON text; bytes that are not printable ASCII show as '?'.
std::string FourCCText(const char* code) {
    std::string text(code, 4);
    for (char& c : text)
        if (c < 0x20 || c > 0x7E) c = '?';
    return text;
}

// Why a file that ValidAVI refused cannot be described, naming it.
std::string UnreadableReason(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return path.string() + ": cannot read it";
    if (size == 0) return path.string() + ": empty file";
    return path.string() + ": not an AVI recording, or damaged beyond repair";
}

}  // namespace

int RunAviInfo(const std::filesystem::path& path) {
    if (!std::filesystem::is_regular_file(path)) return Failure("no such file: " + path.string());

    // A recording without an index is described as the repair would leave it; the file stays
    // as found.
    AVIFILEINFO info;
    if (ValidAVI(path, info, RepairMode::kInMemory) != 1) return Failure(UnreadableReason(path));
    Json streams = Json::array();
    for (std::size_t i = 0; i < std::min<std::size_t>(info.streamCount, kAviMaxStreams); ++i) {
        const AviStreamHeader& h = info.streamHeaders[i];
        streams.push_back({{"type", FourCCText(h.fccType)},
                           {"handler", FourCCText(h.fccHandler)},
                           {"rate", std::int64_t{h.rate}},
                           {"scale", std::int64_t{h.scale}},
                           {"length", std::int64_t{h.length}}});
    }
    PrintJson({{"playable", !info.damaged},
               {"damaged", info.damaged},
               {"frames", std::int64_t{info.mainHeader.totalFrames}},
               {"usPerFrame", std::int64_t{info.mainHeader.microSecPerFrame}},
               {"streams", streams},
               {"videoStreams", int{info.videoStreamCount}},
               {"indexCount", std::int64_t{info.indexCount}}});
    if (info.damaged) std::fprintf(stderr, "kxcard: damaged: run kxcard repair %s\n", path.c_str());
    return 0;
}

int RunAviSamples(const std::filesystem::path& path) {
    AVIFILEINFO info;
    if (ValidAVI(path, info, RepairMode::kInMemory) != 1) return Failure(UnreadableReason(path));
    // The index of a repair in memory is not in the file: the chunks are listed once the file
    // itself is mended.
    if (info.damaged) return Failure("damaged: run kxcard repair " + path.string());
    for (std::size_t i = 0; i < std::min<std::size_t>(info.indexCount, info.index.size()); ++i) {
        const AviIndexEntry& e = info.index[i];
        PrintJson({{"id", FourCCText(e.chunkId)},
                   {"flags", std::int64_t{e.flags}},
                   {"offset", std::int64_t{e.offset}},
                   {"size", std::int64_t{e.size}}});
    }
    return 0;
}

}  // namespace kx::cli

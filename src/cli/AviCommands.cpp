#include "cli/AviCommands.h"

#include <cstdio>
#include <filesystem>

#include "cli/Json.h"
#include "containers/AviExport.h"
#include "containers/AviReader.h"
#include "platform/AtomicFile.h"

namespace kx::cli {
namespace {

// A four-character code as JSON text; bytes that are not printable ASCII show as '?'.
std::string FourCCText(const char* code) {
    std::string text(code, 4);
    for (char& c : text)
        if (c < 0x20 || c > 0x7E) c = '?';
    return text;
}

int DurationSeconds(const AVIFILEINFO& info) {
    const std::uint32_t period = info.mainHeader.microSecPerFrame;
    if (period == 0 || period > 1000000) return 0;
    return static_cast<int>(info.mainHeader.totalFrames / (1000000 / period));
}

}  // namespace

int RunAviInfo(const std::filesystem::path& path) {
    if (!std::filesystem::is_regular_file(path)) return Failure("cannot open " + path.string());

    AVIFILEINFO info;
    const bool playable = ValidAVI(path, info) == 1;
    Json streams = Json::array();
    for (std::size_t i = 0; i < std::min<std::size_t>(info.streamCount, kAviMaxStreams); ++i) {
        const AviStreamHeader& h = info.streamHeaders[i];
        streams.push_back({{"type", FourCCText(h.fccType)},
                           {"handler", FourCCText(h.fccHandler)},
                           {"rate", std::int64_t{h.rate}},
                           {"scale", std::int64_t{h.scale}},
                           {"length", std::int64_t{h.length}}});
    }
    PrintJson({{"playable", playable},
               {"repaired", info.repaired},
               {"frames", std::int64_t{info.mainHeader.totalFrames}},
               {"usPerFrame", std::int64_t{info.mainHeader.microSecPerFrame}},
               {"streams", streams},
               {"videoStreams", int{info.videoStreamCount}},
               {"indexCount", std::int64_t{info.indexCount}}});
    return 0;
}

int RunAviSamples(const std::filesystem::path& path) {
    AVIFILEINFO info;
    if (ValidAVI(path, info) != 1) return Failure("cannot read " + path.string());
    for (std::size_t i = 0; i < std::min<std::size_t>(info.indexCount, info.index.size()); ++i) {
        const AviIndexEntry& e = info.index[i];
        PrintJson({{"id", FourCCText(e.chunkId)},
                   {"flags", std::int64_t{e.flags}},
                   {"offset", std::int64_t{e.offset}},
                   {"size", std::int64_t{e.size}}});
    }
    return 0;
}

int RunAviExport(const ExportOptions& options) {
    const std::filesystem::path source = options.source;
    const std::string& output = options.output;

    AVIFILEINFO info;
    if (ValidAVI(source, info) != 1)
        return Failure("unknown_error: cannot read " + source.string());
    const int duration = DurationSeconds(info);
    const int start = options.from.value_or(0), end = options.to.value_or(duration);
    if (duration <= 0 || duration < end || start >= end)
        return Failure("error_invalid_parameter: range " + std::to_string(start) + ".." +
                       std::to_string(end) + " of " + std::to_string(duration) + " s");

    // As the export dialog: both cameras unless one is chosen; a file with one video stream
    // holds the camera its name gives (R three characters from the end: the rear).
    bool front = options.front, rear = options.rear;
    if (!front && !rear) front = rear = true;
    if (info.videoStreamCount == 1) {
        const std::string name = source.stem().string();
        const bool rearItem = name.size() >= 3 && name[name.size() - 3] == 'R';
        front = !rearItem;
        rear = rearItem;
    }
    const bool withSound = !options.noSound;

    // The rear output is named before anything is written, so a bad name leaves no files.
    std::string rearOutput = output;
    if (front && rear) {  // the camera letter of the proposed name becomes R
        if (rearOutput.size() < 7) return UsageError("OUT is too short to name a rear output");
        rearOutput[rearOutput.size() - 7] = 'R';
        if (rearOutput == output) return UsageError("the rear output would overwrite " + output);
    }

    UniqueFile file = OpenFile(source, "rb");
    if (!file) return Failure("unknown_error: cannot open " + source.string());
    std::vector<std::string> outputs;
    if (front) {
        if (ExportAVI(file.get(), output, info, start, end, withSound, true, false) != 1)
            return Failure("unknown_error: export to " + output + " failed");
        outputs.push_back(output);
    }
    if (rear) {
        const bool oneStream = info.videoStreamCount == 1;
        if (ExportAVI(file.get(), rearOutput, info, start, end, withSound, oneStream, !oneStream) !=
            1)
            return Failure("unknown_error: export to " + rearOutput + " failed");
        outputs.push_back(rearOutput);
    }
    PrintJson({{"ok", true}, {"method", "avi"}, {"outputs", outputs}});
    return 0;
}

}  // namespace kx::cli

// Any bytes as an AVI recording exported over a range, one camera or both: the export is
// refused or fails and leaves the earlier files at the outputs as they were, or every clip is
// an AVI the reader accepts whose video (and sound) chunks are, in order, an unbroken run of
// the source stream's chunks, each with its bytes and key flag as they were. The recording
// itself changes only when it had to be repaired.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratch.h"
#include "containers/AviReader.h"
#include "platform/AtomicFile.h"
#include "platform/Trace.h"
#include "player/ExportJob.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kOptionBytes = 3;
constexpr std::size_t kMaxChunksCompared = 4096;
constexpr std::string_view kEarlierOutput = "an earlier file at the output";

struct Chunk {
    std::uint32_t size = 0;
    std::size_t hash = 0;
    bool key = false;
};

// The chunks of one stream in index order; complete is false when there were too many to
// compare or one lies outside the file (inside says whether that is a finding).
struct Chunks {
    std::vector<Chunk> chunks;
    bool complete = true;
};

Chunks StreamChunks(const fs::path& path, const kx::AVIFILEINFO& info, int stream,
                    bool mustBeInside) {
    Chunks result;
    kx::UniqueFile file = kx::OpenFile(path, "rb");
    if (!file) __builtin_trap();
    const std::int64_t length = kx::FileLength(file.get());
    const std::size_t count = std::min<std::size_t>(info.indexCount, info.index.size());
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const kx::AviIndexEntry& entry = info.index[i];
        if (entry.chunkId[0] != '0' || entry.chunkId[1] != '0' + stream) continue;
        const std::int64_t at = info.moviPosition + std::int64_t{entry.offset} + 4;
        if (result.chunks.size() == kMaxChunksCompared || at + std::int64_t{entry.size} > length) {
            if (mustBeInside && result.chunks.size() < kMaxChunksCompared) __builtin_trap();
            result.complete = false;
            break;
        }
        bytes.resize(entry.size);
        if (entry.size && !kx::ReadAt(file.get(), at, bytes.data(), entry.size)) __builtin_trap();
        result.chunks.push_back(
            {entry.size, std::hash<std::string>{}(bytes), (entry.flags & kx::kAviKeyFrame) != 0});
    }
    return result;
}

// The clip's chunks are the source's chunks k, k+1, ... for some k.
void CheckRun(const Chunks& clip, const Chunks& source) {
    if (!clip.complete || !source.complete) return;  // too long to compare
    auto same = [](const Chunk& a, const Chunk& b) {
        return a.size == b.size && a.hash == b.hash && a.key == b.key;
    };
    for (std::size_t k = 0; k + clip.chunks.size() <= source.chunks.size(); ++k) {
        std::size_t i = 0;
        while (i < clip.chunks.size() && same(clip.chunks[i], source.chunks[k + i])) ++i;
        if (i == clip.chunks.size()) return;
    }
    __builtin_trap();
}

// The first stream after the front one with this type, as the export picks it; -1 when none.
int StreamOfType(const kx::AVIFILEINFO& info, std::string_view type) {
    for (int i = 1; i < std::min<int>(info.streamCount, kx::kAviMaxStreams); ++i)
        if (kx::IsFourCC(info.streamHeaders[std::size_t(i)].fccType, type)) return i;
    return -1;
}

void CheckClip(const kx::ExportSource& source, const kx::ExportClip& clip, bool withSound) {
    kx::AVIFILEINFO written;
    if (kx::ValidAVI(clip.output, written) != 1 || written.repaired) __builtin_trap();
    const kx::AVIFILEINFO& from = source.aviInfo();
    // The clip's stream 0 is its camera's video, stream 1 the sound when there is any.
    const int video = clip.rearStream ? StreamOfType(from, "vids") : 0;
    const Chunks frames = StreamChunks(clip.output, written, 0, true);
    if (frames.chunks.empty()) __builtin_trap();
    CheckRun(frames, StreamChunks(source.path(), from, video, false));
    const int sound = withSound ? StreamOfType(from, "auds") : -1;
    const Chunks clipSound = StreamChunks(clip.output, written, 1, true);
    if (sound < 0 && !clipSound.chunks.empty()) __builtin_trap();
    if (sound >= 0) CheckRun(clipSound, StreamChunks(source.path(), from, sound, false));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = [] {
        kx::TraceStart("/dev/null", "fuzz");
        return true;
    }();
    (void)started;
    if (size < kOptionBytes) return 0;
    const kx::fuzz::ScratchRun scratch;
    const fs::path recording = scratch.folder() / "REC_2026_01_01_12_00_00_N.avi";
    const fs::path clips = scratch.folder() / "clips";
    fs::create_directories(clips);
    const std::string_view original(reinterpret_cast<const char*>(data) + kOptionBytes,
                                    size - kOptionBytes);
    if (!kx::fuzz::WriteBytes(recording, original.data(), original.size())) std::abort();

    kx::ExportSource source(recording, true);
    if (!source.aviInfo().repaired && kx::ReadWholeFile(recording) != original) __builtin_trap();
    const std::string afterRead = kx::ReadWholeFile(recording).value_or("?");
    // Option bytes: the range's start and length (beyond the recording now and then), the
    // sound, the cameras and earlier files at the outputs.
    const int duration = source.durationSeconds();
    kx::ExportRequest request;
    request.fromSecond = data[0] % (duration + 2);
    request.toSecond =
        data[1] & 0x80 ? request.fromSecond - 1 : request.fromSecond + data[1] % (duration + 2);
    request.withSound = data[2] & 1;
    request.cameras = static_cast<kx::ExportCameras>(data[2] / 4 % 3);
    request.output = clips / "clip.avi";
    request.replaceExisting = true;
    const std::vector<kx::ExportClip> planned = kx::PlanExportClips(source, request);
    const bool earlier = data[2] & 2;
    for (const kx::ExportClip& clip : planned)
        if (earlier && !kx::ReplaceFileAtomically(clip.output, kEarlierOutput)) std::abort();

    const kx::ExportResult result = kx::RunExportJob(source, request);
    if (kx::ReadWholeFile(recording) != afterRead) __builtin_trap();
    std::size_t expectedFiles = 0;
    for (const kx::ExportClip& clip : planned) {
        if (result.status == kx::ExportStatus::kDone) {
            CheckClip(source, clip, request.withSound);
            ++expectedFiles;
        } else if (earlier) {
            if (kx::ReadWholeFile(clip.output) != kEarlierOutput) __builtin_trap();
            ++expectedFiles;
        }
    }
    // Nothing else is left in the folder: no staging file of a failed or finished export.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(clips)) files += entry.exists() ? 1 : 0;
    if (files != expectedFiles) __builtin_trap();
    return 0;
}

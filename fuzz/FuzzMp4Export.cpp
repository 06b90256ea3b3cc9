// Any bytes as an MP4 recording exported over a range as the export dialog asks for it: the
// export is refused or fails and leaves the earlier file at the output as it was, or its clip
// is a copy of the whole recording, or a playable MP4 whose video (and sound) samples are, in
// order, an unbroken run of the source's samples of each movie, each sample's bytes as they
// were (a bare NAL unit with its 4-byte length in front).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratch.h"
#include "containers/MediaFile.h"
#include "containers/SampleCursor.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/Trace.h"
#include "player/ExportJob.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kOptionBytes = 3;
constexpr std::uint32_t kMaxSamplesCompared = 4096;
constexpr std::string_view kEarlierOutput = "an earlier file at the output";

struct Sample {
    std::uint32_t size = 0;
    std::size_t whole = 0;      // hash of the sample's bytes
    std::size_t afterFour = 0;  // hash of the bytes after its first four
};

// The samples of the movie's last qualifying track of a kind (the one the export copies), or
// nothing with complete false when the walk stopped early. A sample outside the file ends
// the walk; inside says whether that is a finding.
struct Walk {
    std::vector<Sample> samples;
    bool present = false;
    bool complete = true;
};

Walk WalkTrack(kx::MediaFile& file, const kx::MP4FILE& movie, std::uint64_t base,
               std::uint32_t handler, bool mustBeInside) {
    Walk walk;
    const kx::TRAKBOX* track = nullptr;
    for (const auto& candidate : movie.moov.trak)
        if (candidate && kx::TrackQualifies(*candidate) && candidate->hdlr.handlerType == handler)
            track = candidate.get();
    if (!track) return walk;
    walk.present = true;
    kx::SampleCursor cursor{};
    kx::SampleInfo sample;
    std::string bytes;
    const std::uint32_t count = track->stsz.sampleCount;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i == kMaxSamplesCompared ||
            !kx::NextSample(cursor, sample, file, *track, movie.moov.mvhd)) {
            walk.complete = false;
            break;
        }
        const std::uint64_t at = base + sample.offset;
        if (at > file.Size() || sample.size > file.Size() - at) {
            if (mustBeInside) __builtin_trap();
            walk.complete = false;
            break;
        }
        bytes.resize(sample.size);
        if (!file.Read(at, bytes.data(), sample.size)) __builtin_trap();
        std::hash<std::string_view> hash;
        walk.samples.push_back({sample.size, hash(bytes),
                                sample.size >= 4 ? hash(std::string_view(bytes).substr(4)) : 0});
    }
    return walk;
}

bool SameSample(const Sample& copied, const Sample& source, bool video) {
    if (copied.size == source.size && copied.whole == source.whole) return true;
    return video && copied.size == source.size + 4 && copied.afterFour == source.whole;
}

// The clip's samples are source's samples k, k+1, ... for some k.
void CheckRun(const Walk& clip, const Walk& source, bool video) {
    if (!source.complete || !clip.complete) return;  // too long to compare
    for (std::size_t k = 0; k + clip.samples.size() <= source.samples.size(); ++k) {
        std::size_t i = 0;
        while (i < clip.samples.size() && SameSample(clip.samples[i], source.samples[k + i], video))
            ++i;
        if (i == clip.samples.size()) return;
    }
    __builtin_trap();
}

// Where the movie's sample offsets count from: the file's start, or the second movie's own.
std::uint64_t MovieBase(const kx::MP4FILE& movie, int number) {
    return number == 0 ? 0 : movie.ftyp.box.pos - 8;
}

bool HasSecondMovie(const kx::MP4FILE& movie) {
    return movie.mdat.pos && movie.ftyp.box.pos >= 8;
}

void CheckClip(kx::ExportSource& source, const fs::path& clipPath, bool withSound) {
    kx::MP4FILE clip[2]{};
    for (auto& movie : clip) movie.gpsLength = movie.accLength = -1;
    if (kx::OpenMP4(clipPath, clip, true, kx::RepairMode::kInMemory) != kx::Mp4State::kPlayable)
        __builtin_trap();
    auto clipFile = kx::DiskFile::Open(clipPath, kx::DiskFile::Mode::kRead);
    auto sourceFile = kx::DiskFile::Open(source.path(), kx::DiskFile::Mode::kRead);
    if (!clipFile || !sourceFile) __builtin_trap();
    for (int number = 0; number < 2; ++number) {
        const kx::MP4FILE& from = source.movies()[number];
        const kx::MP4FILE& to = clip[number];
        if (number == 1 && !HasSecondMovie(from)) break;
        if (number == 1 && !HasSecondMovie(to)) __builtin_trap();
        const std::uint64_t fromBase = MovieBase(from, number), toBase = MovieBase(to, number);
        for (std::uint32_t handler : {kx::FourCC("vide"), kx::FourCC("soun")}) {
            const bool video = handler == kx::FourCC("vide");
            const Walk copied = WalkTrack(*clipFile, to, toBase, handler, true);
            if (video && (!copied.present || copied.samples.empty())) __builtin_trap();
            if (!video && copied.present && !withSound) __builtin_trap();
            if (copied.present)
                CheckRun(copied, WalkTrack(*sourceFile, from, fromBase, handler, false), video);
        }
    }
    kx::ReleaseMP4(clip[0]);
    kx::ReleaseMP4(clip[1]);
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
    const fs::path recording = scratch.folder() / "FILE260101-120000F.MP4";
    const fs::path clipPath = scratch.folder() / "clips" / "clip.mp4";
    fs::create_directories(clipPath.parent_path());
    if (!kx::fuzz::WriteBytes(recording, data + kOptionBytes, size - kOptionBytes)) std::abort();
    // Option bytes: the range's start and length (beyond the recording now and then) and the
    // sound and an earlier file at the output.
    const bool earlier = data[2] & 2;
    if (earlier && !kx::ReplaceFileAtomically(clipPath, kEarlierOutput)) std::abort();

    kx::ExportSource source(recording, false);
    const int duration = source.durationSeconds();
    kx::ExportRequest request;
    request.fromSecond = data[0] % (duration + 2);
    request.toSecond =
        data[1] & 0x80 ? request.fromSecond - 1 : request.fromSecond + data[1] % (duration + 2);
    request.withSound = data[2] & 1;
    request.output = clipPath;
    request.replaceExisting = true;
    const kx::ExportResult result = kx::RunExportJob(source, request);

    const std::string_view original(reinterpret_cast<const char*>(data) + kOptionBytes,
                                    size - kOptionBytes);
    if (kx::ReadWholeFile(recording) != original) __builtin_trap();  // the source stays as it was
    if (result.status != kx::ExportStatus::kDone) {
        const std::optional<std::string> left = kx::ReadWholeFile(clipPath);
        if (earlier ? left != kEarlierOutput : fs::exists(clipPath)) __builtin_trap();
    } else if (result.copied) {
        const std::optional<std::string> copy = kx::ReadWholeFile(clipPath);
        if (!copy || *copy != original) __builtin_trap();
    } else {
        CheckClip(source, clipPath, request.withSound);
    }
    // Nothing is left beside the clip: no staging file of a failed or finished export.
    for (const auto& entry : fs::directory_iterator(clipPath.parent_path()))
        if (entry.path() != clipPath) __builtin_trap();
    return 0;
}

#include "containers/AviExport.h"

#include <cmath>
#include <new>

#include "platform/Trace.h"

namespace kx {
namespace {

constexpr std::size_t kCopyBufferSlack = 1024;
constexpr int kNoStream = -1;
constexpr std::size_t kProgressEvery = 256;  // index entries between progress reports

// The source stream number of an entry whose id is "0<digit>..", else kNoStream.
int StreamOf(const AviIndexEntry& entry) {
    if (entry.chunkId[0] != '0' || entry.chunkId[1] < '0' || entry.chunkId[1] > '9')
        return kNoStream;
    return entry.chunkId[1] - '0';
}

int FirstStreamOfType(const AVIFILEINFO& info, const char* type) {
    const int count = std::min<int>(info.streamCount, kAviMaxStreams);
    for (int i = 1; i < count; ++i)
        if (IsFourCC(info.streamHeaders[static_cast<std::size_t>(i)].fccType, type)) return i;
    return kNoStream;
}

// The index entries a range copies: [first, end). first is the reference stream's key frame
// at or before startMs (its first key frame when none is); end is its first frame after endMs.
// found is false when no frame of the stream lies inside the range or none is a key frame.
struct AviRange {
    bool found = false;
    std::size_t first = 0;
    std::size_t end = 0;
};

AviRange FindRange(const std::vector<AviIndexEntry>& index, std::size_t count, int stream,
                   double frameMs, std::int64_t startMs, std::int64_t endMs) {
    AviRange range;
    range.end = count;
    bool keyFound = false, frameInside = false;
    std::int64_t frame = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (StreamOf(index[i]) != stream) continue;
        const std::int64_t time = std::llround(static_cast<double>(frame++) * frameMs);
        if (time > endMs) {
            range.end = i;
            break;
        }
        if (time >= startMs) frameInside = true;
        if ((index[i].flags & kAviKeyFrame) && (!keyFound || time <= startMs)) {
            range.first = i;
            keyFound = true;
        }
    }
    range.found = keyFound && frameInside;
    return range;
}

}  // namespace

bool AviStreamWrite(std::vector<std::uint8_t>& buffer, std::FILE* source,
                    const AviIndexEntry& entry, AviFileWriter& output, int outputStream,
                    std::int64_t moviPosition) {
    const std::int64_t dataPosition = moviPosition + std::int64_t{entry.offset} + 4;
    const std::int64_t sourceLength = FileLength(source);
    // The entry must describe bytes that are in the file before anything is allocated.
    if (sourceLength < 0 || dataPosition + std::int64_t{entry.size} > sourceLength) {
        Trace("AviStreamWrite", __LINE__, "AVI chunk outside the file. Offset(%u) Size(%u)\n",
              entry.offset, entry.size);
        return false;
    }
    if (entry.size > buffer.size()) {
        try {
            buffer.resize(std::size_t{entry.size} + kCopyBufferSlack);
        } catch (const std::bad_alloc&) {
            Trace("AviStreamWrite", __LINE__, "AVIBUF alloc failed. Size(%d)\n",
                  static_cast<int>(entry.size));
            return false;
        }
    }
    if (entry.size > 0 && !ReadAt(source, dataPosition, buffer.data(), entry.size)) return false;
    return output.WriteSample(outputStream, buffer.data(), entry.size, entry.flags & kAviKeyFrame);
}

int ExportAVI(std::FILE* source, const std::filesystem::path& outputPath, const AVIFILEINFO& info,
              int startSecond, int endSecond, bool withSound, bool firstVideo, bool otherVideo,
              const AviExportProgress& progress) {
    AviFileWriter writer;
    if (!writer.Open(outputPath, source ? fileno(source) : -1)) {
        Trace("ExportAVI", __LINE__, "AVI Open failed. %s\n", writer.error().c_str());
        return 0;
    }
    // A writer dropped without Finish leaves no output (and an earlier file in place).
    auto streamFailed = [&] {
        Trace("ExportAVI", __LINE__, "SetAviStream failed. %s\n", outputPath.c_str());
        return 0;
    };
    if (!firstVideo && !otherVideo) return streamFailed();

    int referenceStream = 0;
    int firstOut = kNoStream, otherOut = kNoStream, audioOut = kNoStream;
    if (firstVideo) {
        const AviStreamHeader& header = info.streamHeaders[0];
        if (info.streamCount < 1 || info.videoStreamCount < 1 || !IsFourCC(header.fccType, "vids"))
            return streamFailed();
        firstOut = writer.AddStream(header, info.videoFormats[0].data(), kAviVideoFormatSize);
        if (firstOut < 0) return streamFailed();
    }
    if (otherVideo) {
        referenceStream = FirstStreamOfType(info, "vids");
        if (referenceStream == kNoStream || info.videoStreamCount < 2) return streamFailed();
        otherOut = writer.AddStream(info.streamHeaders[static_cast<std::size_t>(referenceStream)],
                                    info.videoFormats[1].data(), kAviVideoFormatSize);
        if (otherOut < 0) return streamFailed();
    }
    const int audioStream = withSound ? FirstStreamOfType(info, "auds") : kNoStream;
    if (audioStream != kNoStream) {  // a recording without sound is exported without it
        audioOut = writer.AddStream(info.streamHeaders[static_cast<std::size_t>(audioStream)],
                                    info.audioFormat.data(), kAviWaveFormatSize);
        if (audioOut < 0) return streamFailed();
    }

    // Frame k of the reference stream (counted from 0) is shown at round(k x frame duration)
    // ms. The range is whole seconds: from the key frame at or before the start second through
    // the last frame shown before the second after the end one.
    const double frameMs = info.mainHeader.microSecPerFrame / 1000.0;
    const std::vector<AviIndexEntry>& index = info.index;
    const std::size_t count = std::min<std::size_t>(info.indexCount, index.size());
    const std::int64_t startMs = std::int64_t{startSecond} * 1000;
    const std::int64_t endMs = std::int64_t{endSecond} * 1000 + 999;
    AviRange range = FindRange(index, count, referenceStream, frameMs, startMs, endMs);
    if (range.found && firstVideo && referenceStream != 0) {
        // Both cameras: the copy starts early enough for the front's key frame as well.
        const AviRange front = FindRange(index, count, 0, frameMs, startMs, endMs);
        if (front.found) range.first = std::min(range.first, front.first);
    }
    if (!range.found) {
        Trace("ExportAVI", __LINE__, "No key frame in %d-%d s. %s\n", startSecond, endSecond,
              outputPath.c_str());
        return 0;
    }
    std::vector<std::uint8_t> buffer;
    bool copied = true;
    std::size_t written = 0;
    // Each video stream starts at its own first key frame of the copy.
    bool firstStarted = false, otherStarted = false;
    for (std::size_t i = range.first; i < range.end && copied; ++i) {
        if (progress && i % kProgressEvery == 0 && !progress(static_cast<double>(i) / count)) {
            Trace("ExportAVI", __LINE__, "AVI export stopped. %s\n", outputPath.c_str());
            return 0;
        }
        const int stream = StreamOf(index[i]);
        const bool key = (index[i].flags & kAviKeyFrame) != 0;
        int target = kNoStream;
        if (stream == 0 && firstVideo) {
            firstStarted = firstStarted || key;
            if (firstStarted) target = firstOut;
        } else if (stream == referenceStream && otherVideo) {
            otherStarted = otherStarted || key;
            if (otherStarted) target = otherOut;
        } else if (stream == audioStream && stream != kNoStream) {
            target = audioOut;
        }
        if (target == kNoStream) continue;
        copied = AviStreamWrite(buffer, source, index[i], writer, target, info.moviPosition);
        if (copied) ++written;
    }
    if (copied && written == 0) {
        Trace("ExportAVI", __LINE__, "No frame in %d-%d s. %s\n", startSecond, endSecond,
              outputPath.c_str());
        return 0;
    }
    if (!copied || !writer.Finish()) {
        Trace("ExportAVI", __LINE__, "AVI export incomplete. %s\n", outputPath.c_str());
        return 0;
    }
    return 1;
}

}  // namespace kx

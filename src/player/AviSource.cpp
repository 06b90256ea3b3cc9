/*
 * Prepares and indexes an AVI recording for the player. Prepare parses the headers, picks the
 * front, rear, audio, GPS and sensor streams, and opens the video channels as AVC. It also sets
 * frame rates, repeat lengths and PCM sound. Walk must follow Prepare: it uses those stream
 * numbers to turn each index entry into a sample for the key-group appenders or the audio list, or
 * a chunk for the GPS and sensor handlers, then reports the duration and the start.
 */
#include "player/AviSource.h"

#include "containers/AviReader.h"
#include "platform/Trace.h"
#include "player/AudioPlayback.h"
#include "player/FrameRate.h"
#include "player/KeyGroupAppender.h"
#include "player/VideoChannel.h"

namespace kx {
namespace {

// Width and height of a bitmap information header (negative heights are top-down pictures).
void PictureSize(const std::array<std::uint8_t, kAviVideoFormatSize>& format, int& width,
                 int& height) {
    // Offsets 4 and 8 of a bitmap information header hold the signed width and height.
    width = static_cast<std::int32_t>(Le32(format.data() + 4));
    height = static_cast<std::int32_t>(Le32(format.data() + 8));
    if (height < 0) height = -height;
}

}  // namespace

AviSource::AviSource(std::filesystem::path path, bool showRear)
    : path_(std::move(path)), showRear_(showRear) {}

bool AviSource::Prepare(IndexFeed& feed) {
    // Cleared first so nothing from an earlier file survives a failed parse.
    info_ = AVIFILEINFO{};
    if (!ValidAVI(path_, info_)) return false;
    int videoSeen = 0;
    for (int stream = 0; stream < info_.streamCount && stream < static_cast<int>(kAviMaxStreams);
         ++stream) {
        const AviStreamHeader& header = info_.streamHeaders[static_cast<std::size_t>(stream)];
        if (IsFourCC(header.fccType, "vids")) {
            (videoSeen == 0 ? frontStream_ : rearStream_) = videoSeen < 2 ? stream : -1;
            ++videoSeen;
        } else if (IsFourCC(header.fccType, "auds") && audioStream_ < 0) {
            audioStream_ = stream;
        } else if (IsFourCC(header.fccHandler, "GPSR")) {
            gpsStream_ = stream;
        } else if (IsFourCC(header.fccHandler, "SENS")) {
            sensorStream_ = stream;
        }
    }
    if (frontStream_ < 0) return false;

    auto prepare = [&](VideoChannel& channel, int stream, int format) {
        const AviStreamHeader& header = info_.streamHeaders[static_cast<std::size_t>(stream)];
        int width = 0, height = 0;
        // Front uses video format slot 0 and rear slot 1. A zero width or height falls back to the
        // main header's size.
        PictureSize(info_.videoFormats[static_cast<std::size_t>(format)], width, height);
        if (width <= 0 || height <= 0) {
            width = static_cast<int>(info_.mainHeader.width);
            height = static_cast<int>(info_.mainHeader.height);
        }
        // The codec is always AVC, opened without configuration bytes.
        if (!channel.SetPlay(path_, true) ||
            !channel.OpenVCodec(kCodecAvc1, width, height, nullptr, 0))
            return false;
        channel.SetFrameRate(AviFrameRate(header.rate, header.scale));
        return true;
    };
    VideoChannel& front = feed.Channel(Camera::kFront);
    VideoChannel& rear = feed.Channel(Camera::kRear);
    if (!prepare(front, frontStream_, 0)) return false;
    // Short-circuiting leaves the rear channel unprepared when the rear is hidden or absent.
    bool rearOpened = showRear_ && rearStream_ >= 0 && prepare(rear, rearStream_, 1);
    feed.SetRearPresent(rearOpened);
    if (rearOpened) {
        RepeatLengths repeat = RepeatLengthsFor(front.frameRate(), rear.frameRate());
        front.SetRepeatLength(repeat.front);
        rear.SetRepeatLength(repeat.rear);
        // Front and rear at different frame rates limit the feed to key frames.
        feed.AllowKeyFramesOnly(front.frameRate() != rear.frameRate());
    }
    if (audioStream_ >= 0) {
        const std::uint8_t* wave = info_.audioFormat.data();
        // Wave format offsets 2, 4 and 14 hold the channel count, sample rate and bits per sample.
        WaveFormat format{Le16(wave + 2), static_cast<int>(Le32(wave + 4)), Le16(wave + 14)};
        feed.Sound().UsePcm(format);
    }
    front.SetBaseOffset(static_cast<std::uint32_t>(info_.moviPosition));
    return true;
}

bool AviSource::Walk(IndexFeed& feed) {
    VideoChannel& front = feed.Channel(Camera::kFront);
    VideoChannel& rear = feed.Channel(Camera::kRear);
    bool rearPresent = feed.rearPresent();
    KeyGroupAppender frontAppender(feed, Camera::kFront);
    KeyGroupAppender rearAppender(feed, Camera::kRear);
    // Times of streams 0 and 1 (front and rear): a key frame starts a new second.
    std::int32_t times[2] = {0, 0};
    int keyFrames[2] = {0, 0};
    std::size_t sensorBytes = 0;
    std::uint8_t chunk[kAviSensorChunkCapacity];

    for (const AviIndexEntry& entry : info_.index) {
        if (!feed.keepRunning()) break;
        // A chunk id such as "01wb" gives stream 1; ids not starting with '0' match no stream.
        int stream = entry.chunkId[0] == '0' ? entry.chunkId[1] - '0' : -1;
        std::int64_t data = info_.moviPosition + std::int64_t{entry.offset} + 4;
        // SAMPLE_ENTRY stores a 32-bit offset, so data that starts before the file or ends past 4
        // GiB is skipped.
        if (data < 0 || data + entry.size > UINT32_MAX) continue;
        SAMPLE_ENTRY sample{static_cast<std::int32_t>(entry.size), 0, 0,
                            static_cast<std::uint32_t>(data)};
        if (stream == frontStream_ || (rearPresent && stream == rearStream_)) {
            int slot = stream == frontStream_ ? 0 : 1;
            VideoChannel& channel = slot == 0 ? front : rear;
            bool key = entry.flags & kAviKeyFrame;
            // Times restart on whole seconds at each key frame. At 30 fps the first key frame is 0
            // and the following frames are 33, 66 and so on; the second key frame jumps to 1000.
            // max(1, ...) guards a zero frame rate.
            if (key)
                times[slot] = keyFrames[slot]++ * 1000;
            else
                times[slot] += 1000 / std::max(1, channel.frameRate());
            sample.time = times[slot];
            sample.key = key ? 1 : 0;
            (slot == 0 ? frontAppender : rearAppender).Add(sample, channel.decoderDelay());
            // Reporting at each front key frame lets the player show the duration as it grows.
            if (key && slot == 0) feed.Report(PlayCode::DurationKnown, times[0]);
        } else if (stream == audioStream_) {
            // Audio chunks carry the current front time and always count as key samples.
            sample.time = times[0];
            sample.key = 1;
            feed.AppendAudio(sample);
        } else if ((stream == gpsStream_ && onGpsChunk) ||
                   (stream == sensorStream_ && onSensorChunk)) {
            // Chunks longer than the local buffer are cut to kAviSensorChunkCapacity.
            std::size_t size = std::min<std::size_t>(entry.size, sizeof chunk);
            bool read;
            {
                // Reads through the front channel's file take its file mutex, the same lock that
                // guards that channel's other reads.
                std::lock_guard lock(front.fileMutex());
                read = front.ReadAt(data, chunk, size);
            }
            if (!read) continue;
            if (stream == gpsStream_)
                onGpsChunk(chunk, size);
            else
                sensorBytes = onSensorChunk(chunk, size);
        }
    }
    // The index is freed after one pass, so walking again needs a new Prepare.
    info_.index.clear();
    info_.index.shrink_to_fit();
    frontAppender.Finish(front.decoderDelay());
    if (rearPresent) rearAppender.Finish(rear.decoderDelay());
    feed.Report(PlayCode::DurationKnown, times[0]);
    // The Started report carries the number of acceleration bytes produced.
    feed.Report(PlayCode::Started, static_cast<std::intptr_t>(sensorBytes));
    return true;
}

void AviSource::Release() {
    // Only the parsed header and index data are dropped; the stream numbers stay as Prepare set
    // them.
    info_ = AVIFILEINFO{};
}

}  // namespace kx

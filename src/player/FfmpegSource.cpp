/*
 * Feeds the player from a recording that FFmpeg can demux. Prepare hands the front channel a
 * packet file and marks the rear camera absent. Connect opens the input, picks the best video and
 * audio streams and opens their decoders. Walk then reads every packet, appends its bytes to the
 * packet file and indexes it: video through KeyGroupAppender, audio through the feed. Walk needs
 * the input Connect stored, and the interrupt callback ties each FFmpeg call to
 * feed.keepRunning().
 */
#include "player/FfmpegSource.h"

#include "platform/Trace.h"
#include "player/AudioPlayback.h"
#include "player/FrameRate.h"
#include "player/KeyGroupAppender.h"
#include "player/VideoChannel.h"

namespace kx {
namespace {

// Stops FFmpeg's blocking calls as soon as the player stops.
int InterruptWhenStopped(void* opaque) {
    return static_cast<const IndexFeed*>(opaque)->keepRunning() ? 0 : 1;
}

std::int32_t Milliseconds(const AVPacket& packet, const AVStream& stream) {
    // The presentation stamp is preferred and the decoding stamp used without it; a packet with
    // neither is put at 0.
    std::int64_t stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (stamp == AV_NOPTS_VALUE) return 0;
    if (stream.start_time != AV_NOPTS_VALUE) stamp -= stream.start_time;
    // Example: a time_base of 1/90000 and a stamp 180000 past the stream start give 2000 ms; a
    // stamp before the start is clamped to 0.
    std::int64_t ms = av_rescale_q(stamp, stream.time_base, AVRational{1, 1000});
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, INT32_MAX));
}

}  // namespace

bool FfmpegSource::Prepare(IndexFeed& feed) {
    UniqueFile packets = feed.OpenPacketFile();
    if (!packets) return false;
    VideoChannel& front = feed.Channel(Camera::kFront);
    front.SetPlay(path_, false);
    front.SetFile(std::move(packets));
    feed.SetRearPresent(false);
    return true;
}

bool FfmpegSource::Connect(IndexFeed& feed) {
    const char* tag = "CDispWnd::AvConnect";
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        Trace(tag, __LINE__, "avformat_alloc_context failed %s\n", path_.c_str());
        return false;
    }
    context->interrupt_callback.callback = InterruptWhenStopped;
    context->interrupt_callback.opaque = &feed;
    if (avformat_open_input(&context, path_.c_str(), nullptr, nullptr) < 0) {
        Trace(tag, __LINE__, "avformat_open_input failed %s\n", path_.c_str());
        return false;  // FFmpeg freed the context
    }
    // Stored before the stream info is read, so a failure below still leaves the opened input with
    // input_.
    input_.reset(context);
    if (avformat_find_stream_info(context, nullptr) < 0) {
        Trace(tag, __LINE__, "avformat_find_stream_info failed %s\n", path_.c_str());
        return false;
    }
    videoStream_ = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    audioStream_ = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoStream_ < 0) {
        Trace(tag, __LINE__, "no video stream founded %s\n", path_.c_str());
        return false;
    }
    const AVStream& video = *context->streams[videoStream_];
    const AVCodecParameters& parameters = *video.codecpar;
    // HEVC is passed as hvc1; every other codec goes to the decoder as avc1.
    int codecId = parameters.codec_id == AV_CODEC_ID_HEVC ? kCodecHvc1 : kCodecAvc1;
    VideoChannel& front = feed.Channel(Camera::kFront);
    if (!front.OpenVCodec(codecId, parameters.width, parameters.height, parameters.extradata,
                          parameters.extradata_size)) {
        Trace(tag, __LINE__, "video codec open failed %s\n", path_.c_str());
        return false;
    }
    front.SetFrameRate(RoundFrameRate(av_q2d(video.avg_frame_rate)));
    // A missing or failed audio decoder is only traced, and the video still plays.
    if (audioStream_ < 0) {
        Trace(tag, __LINE__, "no audio stream founded %s\n", path_.c_str());
    } else if (!feed.Sound().OpenDecoder(*context->streams[audioStream_]->codecpar)) {
        Trace(tag, __LINE__, "audio codec open failed %s\n", path_.c_str());
    }
    av_read_play(context);
    feed.StartSound();
    return true;
}

bool FfmpegSource::Walk(IndexFeed& feed) {
    AVFormatContext* context = input_.get();
    VideoChannel& front = feed.Channel(Camera::kFront);
    KeyGroupAppender video(feed, Camera::kFront);
    PacketPtr packet(av_packet_alloc());
    std::uint32_t offset = 0;
    bool startPosted = false;
    while (feed.keepRunning()) {
        int result = av_read_frame(context, packet.get());
        if (result < 0) {
            // End of file ends the walk quietly; another error is reported only while running,
            // since a stop interrupts the read and makes it fail.
            if (result != AVERROR_EOF && feed.keepRunning()) feed.Report(PlayCode::CannotPlay, 0);
            break;
        }
        const AVStream& stream = *context->streams[packet->stream_index];
        bool isVideo = packet->stream_index == videoStream_;
        bool isAudio = packet->stream_index == audioStream_;
        if ((isVideo || isAudio) && packet->size > 0) {
            // A packet that cannot be kept (the packet file full or failing) ends the reading:
            // playing on with pictures missing would show damage instead of an error.
            const bool fits =
                static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(packet->size) <
                UINT32_MAX;
            if (!fits ||
                !front.WriteData(offset, packet->data, static_cast<std::size_t>(packet->size))) {
                Trace("CDispWnd::AvReadFrame", __LINE__, "packet file write failed at %u. %s\n",
                      offset, path_.c_str());
                if (feed.keepRunning()) feed.Report(PlayCode::CannotPlay, 0);
                break;
            }
            SAMPLE_ENTRY entry{
                packet->size, Milliseconds(*packet, stream),
                static_cast<std::uint8_t>(isAudio || (packet->flags & AV_PKT_FLAG_KEY)), offset};
            offset += static_cast<std::uint32_t>(packet->size);
            if (isVideo) {
                video.Add(entry, front.decoderDelay());
                if (entry.key) {
                    feed.Report(PlayCode::DurationKnown, entry.time);
                    // Example: with a start offset of 10 s, a key frame at 9800 ms counts as 9 s
                    // and does not start playing, but one at 12000 ms does.
                    if (!startPosted && entry.time / 1000 >= feed.startOffsetSeconds()) {
                        feed.Report(PlayCode::Started, 0);
                        startPosted = true;
                    }
                }
            } else {
                feed.AppendAudio(entry);
            }
        }
        // Every packet read is released, including one skipped as empty or from another stream.
        av_packet_unref(packet.get());
    }
    video.Finish(front.decoderDelay());
    feed.Report(PlayCode::DurationKnown, video.lastTime());
    // A start offset past the last key frame still starts playing once any key frame was seen;
    // true is returned in each case, since errors went through Report.
    if (!startPosted && video.seenKeyFrame()) feed.Report(PlayCode::Started, 0);
    return true;
}

}  // namespace kx

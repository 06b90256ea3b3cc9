/*
 * Reads the layout of an earlier-layout MP4 from its parsed movie and indexes the file by walking
 * its sample records. Prepare opens the front channel, the optional rear channel and the sound
 * from the stored layouts. Walk then reads front records in order, taking one rear record after
 * each, and sends video through KeyGroupAppender and audio straight to the feed. The rear's layout
 * is read in Prepare and used in Walk, so Prepare has to run first.
 */
#include "player/Mp4RecordSource.h"

#include "containers/Mp4File.h"
#include "platform/Trace.h"
#include "player/AudioPlayback.h"
#include "player/FrameRate.h"
#include "player/KeyGroupAppender.h"
#include "player/SampleRecords.h"
#include "player/VideoChannel.h"

namespace kx {
namespace {

// The kvrh header is checked before kvrc; a header counts as present only when its box size is
// non-zero.
const KvviRecord* VideoHeader(const MP4FILE& movie) {
    if (movie.kvrh.kvvi.box.size) return &movie.kvrh.kvvi;
    if (movie.kvrc.kvvi.box.size) return &movie.kvrc.kvvi;
    return nullptr;
}

const KvsoRecord* AudioHeader(const MP4FILE& movie) {
    if (movie.kvrh.kvso.box.size) return &movie.kvrh.kvso;
    if (movie.kvrc.kvso.box.size) return &movie.kvrc.kvso;
    return nullptr;
}

const TRAKBOX* Track(const MP4FILE& movie, std::uint32_t trackId) {
    for (const auto& track : movie.moov.trak)
        if (track && track->tkhd.trackId == trackId) return track.get();
    return nullptr;
}

}  // namespace

// Both MP4FILE records are released before returning, whatever kind is found.
int Mp4Kind(const std::filesystem::path& path, Mp4Layout& layout) {
    MP4FILE files[2]{};
    files[0].gpsLength = files[0].accLength = -1;
    files[1].gpsLength = files[1].accLength = -1;
    int valid = ValidMP4(path, files, false);
    bool records = !files[0].newFormat && Mp4LayoutOf(files[0], layout);
    // Valid with records gives 1, and valid without them gives 2. A file that fails validation
    // still gives 2 when it is flagged as the new format; otherwise the result is 0.
    int kind = valid == 1 ? (records ? 1 : 2) : (files[0].newFormat ? 2 : 0);
    ReleaseMP4(files[0]);
    ReleaseMP4(files[1]);
    return kind;
}

bool Mp4LayoutOf(const MP4FILE& movie, Mp4Layout& layout) {
    const KvviRecord* video = VideoHeader(movie);
    if (!video || movie.mdat.pos == 0) return false;
    const TRAKBOX* track = Track(movie, video->trackId);
    if (!track) return false;
    layout.mediaStart = movie.mdat.pos;
    // For example, pos 40 and size 1008 give an end of 1040, which leaves out the 8 bytes of the
    // box header. A size below 8 yields 0, so the final check fails.
    layout.mediaEnd = movie.mdat.size >= 8 ? movie.mdat.pos + (movie.mdat.size - 8) : 0;
    layout.videoTrack = video->trackId;
    layout.codecId = static_cast<int>(video->codecId);
    layout.width = video->width;
    layout.height = video->height;
    layout.frameRate = Mp4FrameRate(track->stsz.sampleCount, movie.moov.mvhd.timescale,
                                    static_cast<unsigned>(movie.moov.mvhd.duration));
    if (!track->stsd.PSampleEntry.empty())
        layout.videoConfig = track->stsd.PSampleEntry[0].config.pParameterSetNALUnit;
    const KvsoRecord* audio = AudioHeader(movie);
    const TRAKBOX* audioTrack = audio ? Track(movie, audio->trackId) : nullptr;
    layout.hasAudio = audioTrack != nullptr;
    if (layout.hasAudio) {
        layout.audioCodecId = static_cast<int>(audio->codecId);
        layout.channels = audio->channelCount;
        layout.sampleRate = static_cast<int>(audio->sampleRate);
        if (!audio->configs.empty())
            layout.audioConfig.assign(audio->configs[0].szConfigStr.begin(),
                                      audio->configs[0].szConfigStr.end());
    }
    // An empty or missing media range makes the layout unusable even when every header was found.
    return layout.mediaEnd > layout.mediaStart;
}

Mp4RecordSource::Mp4RecordSource(std::filesystem::path front, std::filesystem::path rear,
                                 Mp4Layout frontLayout)
    : frontPath_(std::move(front)), rearPath_(std::move(rear)), front_(std::move(frontLayout)) {}

bool Mp4RecordSource::Prepare(IndexFeed& feed) {
    VideoChannel& front = feed.Channel(Camera::kFront);
    VideoChannel& rear = feed.Channel(Camera::kRear);
    if (front_.mediaEnd <= front_.mediaStart) return false;

    bool rearWanted = !rearPath_.empty();
    // The rear is used only when its file is also of the earlier layout (kind 1), which fills
    // rear_ for Walk.
    bool rearOk = rearWanted && Mp4Kind(rearPath_, rear_) == 1;
    if (rearWanted && !rearOk)
        Trace("CDrawWnd::ValidMP4", __LINE__, "%s file open failed\n", rearPath_.c_str());

    auto open = [](VideoChannel& channel, const std::filesystem::path& path,
                   const Mp4Layout& layout) {
        if (!channel.SetPlay(path, true)) return false;
        if (!channel.OpenVCodec(layout.codecId, layout.width, layout.height,
                                layout.videoConfig.data(),
                                static_cast<int>(layout.videoConfig.size())))
            return false;
        channel.SetFrameRate(layout.frameRate);
        channel.SetBaseOffset(layout.mediaStart);
        return true;
    };
    // A front that fails to open fails the whole recording; a rear that fails only drops the rear.
    if (!open(front, frontPath_, front_)) return false;
    rearOk = rearOk && open(rear, rearPath_, rear_);
    feed.SetRearPresent(rearOk);
    if (rearOk) {
        RepeatLengths repeat = RepeatLengthsFor(front.frameRate(), rear.frameRate());
        front.SetRepeatLength(repeat.front);
        rear.SetRepeatLength(repeat.rear);
        // Key-frames-only is allowed only when the two channels' frame rates differ.
        feed.AllowKeyFramesOnly(front.frameRate() != rear.frameRate());
    }
    if (front_.hasAudio) {
        // Any audio codec other than kCodecMp4a is played as PCM at 16 bits per sample. A failed
        // AAC open is only traced, and Prepare still succeeds.
        if (front_.audioCodecId == kCodecMp4a) {
            if (!feed.Sound().OpenAacDecoder(front_.channels, front_.sampleRate,
                                             front_.audioConfig.data(),
                                             static_cast<int>(front_.audioConfig.size())))
                Trace("CDispWnd::StartPlay", __LINE__, "audio codec open failed %s\n",
                      frontPath_.c_str());
        } else {
            feed.Sound().UsePcm({front_.channels, front_.sampleRate, 16});
        }
    }
    // Telling the owner that the rear failed comes last, after the front and the sound are set up.
    if (rearWanted && !rearOk) feed.Report(PlayCode::EndedOrRearFailed, 1);
    return true;
}

bool Mp4RecordSource::Walk(IndexFeed& feed) {
    VideoChannel& front = feed.Channel(Camera::kFront);
    VideoChannel& rear = feed.Channel(Camera::kRear);
    bool rearPresent = feed.rearPresent();
    // The sound is started before any sample is appended.
    feed.StartSound();

    KeyGroupAppender frontAppender(feed, Camera::kFront);
    KeyGroupAppender rearAppender(feed, Camera::kRear);
    std::uint32_t frontPosition = front_.mediaStart;
    // A rear position of 0 means there is no rear, or the rear's records are used up or
    // unreadable.
    std::uint32_t rearPosition = rearPresent ? rear_.mediaStart : 0;
    // One record of the rear file into the rear index; its other tracks are skipped.
    auto walkRear = [&] {
        SampleRecordView record;
        if (!rearPosition ||
            ReadSampleRecord(rear, rearPosition, rear_.mediaEnd, record) != RecordRead::kRecord) {
            rearPosition = 0;
            return;
        }
        rearPosition = record.next;
        if (record.type == rear_.videoTrack)
            rearAppender.Add(SampleEntryOf(record), rear.decoderDelay());
    };

    bool startPosted = false;
    SampleRecordView record;
    while (feed.keepRunning() &&
           ReadSampleRecord(front, frontPosition, front_.mediaEnd, record) == RecordRead::kRecord) {
        frontPosition = record.next;
        SAMPLE_ENTRY entry = SampleEntryOf(record);
        if (record.type == front_.videoTrack) {
            frontAppender.Add(entry, front.decoderDelay());
            if (entry.key && frontAppender.seenKeyFrame()) {
                feed.Report(PlayCode::DurationKnown, entry.time);
                // Times are in milliseconds, compared in whole seconds. With an offset of 30, a
                // key frame at 30500 gives 30 and posts Started, once only.
                if (!startPosted && entry.time / 1000 >= feed.startOffsetSeconds()) {
                    feed.Report(PlayCode::Started, 0);
                    startPosted = true;
                }
            }
        } else {
            // Every audio entry is marked as a key entry before it is appended.
            entry.key = 1;
            feed.AppendAudio(entry);
        }
        walkRear();  // one rear record per front record
    }
    // The rear may hold more records than the front.
    while (feed.keepRunning() && rearPosition) walkRear();
    // The appenders flush only after both loops end, so the decoder-delay padding comes after the
    // last front and rear entries.
    frontAppender.Finish(front.decoderDelay());
    if (rearPresent) rearAppender.Finish(rear.decoderDelay());
    feed.Report(PlayCode::DurationKnown, frontAppender.lastTime());
    // When the start offset lies past the last key frame, Started is posted here, but only if a
    // key frame was seen.
    if (!startPosted && frontAppender.seenKeyFrame()) feed.Report(PlayCode::Started, 0);
    return true;
}

}  // namespace kx

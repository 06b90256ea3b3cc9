/*
 * Plays an earlier-layout MP4 in the front channel by walking its sample records. Prepare opens
 * the file and the decoder and must succeed before Walk. Walk then appends the video track's
 * records in key groups and reports once the whole media data has been walked.
 */
#include "player/SenRecordSource.h"

#include "platform/Trace.h"
#include "player/KeyGroupAppender.h"
#include "player/SampleRecords.h"
#include "player/VideoChannel.h"

namespace kx {

SenRecordSource::SenRecordSource(std::filesystem::path path, Mp4Layout layout,
                                 std::function<bool(VideoChannel&)> createPresenter)
    : path_(std::move(path)),
      layout_(std::move(layout)),
      createPresenter_(std::move(createPresenter)) {}

bool SenRecordSource::Prepare(IndexFeed& feed) {
    VideoChannel& channel = feed.Channel(Camera::kFront);
    // An empty or inverted media range fails before the file is opened.
    if (layout_.mediaEnd <= layout_.mediaStart || !channel.SetPlay(path_, true)) return false;
    if (!channel.OpenVCodec(layout_.codecId, layout_.width, layout_.height,
                            layout_.videoConfig.data(),
                            static_cast<int>(layout_.videoConfig.size())) ||
        (createPresenter_ && !createPresenter_(channel)))
        return false;
    channel.SetFrameRate(layout_.frameRate);
    channel.SetBaseOffset(layout_.mediaStart);
    feed.SetRearPresent(false);
    return true;
}

bool SenRecordSource::Walk(IndexFeed& feed) {
    VideoChannel& channel = feed.Channel(Camera::kFront);
    KeyGroupAppender appender(feed, Camera::kFront);
    std::uint32_t position = layout_.mediaStart;
    SampleRecordView record;
    RecordRead read = RecordRead::kEnd;
    // A record that runs past mediaEnd or has size 0 ends the loop as kEnd, so a truncated tail is
    // treated as the end of the index.
    while (feed.keepRunning() && (read = ReadSampleRecord(channel, position, layout_.mediaEnd,
                                                          record)) == RecordRead::kRecord) {
        position = record.next;
        // Records of other tracks are skipped but still move the position on.
        if (record.type == layout_.videoTrack)
            appender.Add(SampleEntryOf(record), channel.decoderDelay());
    }
    // A stop requested during the walk ends it without any report.
    if (!feed.keepRunning()) return true;
    appender.Finish(channel.decoderDelay());
    if (read == RecordRead::kReadError) {
        // The recording ends here and is reported once: the index stays incomplete, so the
        // player does not report an end of its own.
        Trace("CSenDisp::ReadData", __LINE__, "Video Data Read Failed. %s\n",
              channel.path().c_str());
        feed.Report(PlayCode::EndedOrRearFailed, -1);
        return false;
    }
    if (!appender.seenKeyFrame()) {
        feed.Report(PlayCode::CannotPlay, 0);
        return false;
    }
    feed.Report(PlayCode::Started, appender.lastTime());
    return true;
}

}  // namespace kx

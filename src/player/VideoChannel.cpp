/*
 * Decodes one video channel of a recording: compressed samples are read from the channel's file at
 * the offsets its sample index gives, sent to an FFmpeg H.264 or HEVC decoder, converted to 8-bit
 * 4:2:0 when needed, and handed to a presenter. SetPlay or SetFile and OpenVCodec must come before
 * any decoding, and CreatePresenter after OpenVCodec, since it sizes the presenter from the
 * decoder's picture size. DecodeAhead fills a queue of decoded pictures that DecodeEntry takes
 * from while the wanted entry is at its head; any other entry flushes the decoder. Backward
 * stepping goes through a step cache file, or without one decodes again from a key frame.
 * fileMutex_ guards the file and displayMutex_ guards the presenter, the shown frame's conversion
 * and its scaler.
 */
#include "player/VideoChannel.h"

#include <algorithm>
#include <cstring>

#include "platform/TickCount.h"
#include "platform/Trace.h"
#include "player/PictureScale.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace kx {
namespace {

const char* PathText(const std::filesystem::path& path) {
    return path.c_str();
}

// Only display types that need packed pixels map to a format; for any other, ConvertFrame returns
// null and nothing is drawn.
AVPixelFormat PackedFormatFor(int displayType) {
    switch (displayType) {
        case kDisplayRgb16:
            return AV_PIX_FMT_RGB565LE;
        case kDisplayBgr24:
            return AV_PIX_FMT_BGR24;
        case kDisplayBgra32:
            return AV_PIX_FMT_BGRA;
        case kDisplayYuy2:
            return AV_PIX_FMT_YUYV422;
        default:
            return AV_PIX_FMT_NONE;
    }
}

// YUY2 takes two bytes per pixel; for the other packed types the display type's own value serves
// as the byte count.
int BytesPerPixel(int displayType) {
    return displayType == kDisplayYuy2 ? 2 : displayType;
}

}  // namespace

// Caps the decoder threads at four, so 8 processors give "4" and 2 give "2"; zero gives "0", which
// FFmpeg takes as choosing the count itself.
std::string DecoderThreadCountText(unsigned processorCount) {
    if (processorCount == 0) return "0";
    return std::to_string(processorCount > 3 ? 4 : processorCount);
}

// The index is only referenced: the channel reads and clears it but does not own it.
VideoChannel::VideoChannel(int channel, SampleIndex& index)
    : channel_(channel),
      index_(index),
      frame_(av_frame_alloc()),
      planar_(av_frame_alloc()),
      sendPacket_(av_packet_alloc()) {}

// Only the decoding state and the file are released here; the presenter is neither cleared nor
// repainted.
VideoChannel::~VideoChannel() {
    StopPlay(false);
}

std::string VideoChannel::Tag(const char* operation) const {
    return traceClass_ + "::" + operation;
}

// With open false only the path is recorded, for trace lines; the file then comes from SetFile.
bool VideoChannel::SetPlay(const std::filesystem::path& path, bool open) {
    if (path.empty()) return false;
    path_ = path;
    if (!open) return true;
    std::lock_guard lock(fileMutex_);
    file_ = OpenFile(path, "rb");
    if (!file_) {
        Trace(Tag("SetPlay").c_str(), __LINE__, "%s file open failed\n", PathText(path));
        return false;
    }
    return true;
}

void VideoChannel::SetFile(UniqueFile file) {
    std::lock_guard lock(fileMutex_);
    file_ = std::move(file);
}

// Any codec id other than hvc1 selects H.264. The decoder and the picture size are stored only
// after the open succeeds, so on a failure the previous ones stay.
bool VideoChannel::OpenVCodec(int codecId, int width, int height, const std::uint8_t* extradata,
                              int extradataSize) {
    const AVCodec* codec =
        avcodec_find_decoder(codecId == kCodecHvc1 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    CodecContextPtr context(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!context || width < 0 || height < 0 || extradataSize < 0) {
        Trace(Tag("OpenVCodec").c_str(), __LINE__, "video codec open failed\n");
        return false;
    }
    context->width = width;
    context->height = height;
    // The decoder gets its own padded copy of the configuration bytes.
    if (extradata && extradataSize > 0) {
        context->extradata = static_cast<std::uint8_t*>(
            av_mallocz(static_cast<std::size_t>(extradataSize) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!context->extradata) {
            Trace(Tag("OpenVCodec").c_str(), __LINE__, "video codec open failed\n");
            return false;
        }
        std::memcpy(context->extradata, extradata, static_cast<std::size_t>(extradataSize));
        context->extradata_size = extradataSize;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "refcounted_frames", "1", 0);
    av_dict_set(&options, "threads", DecoderThreadCountText(ProcessorCount()).c_str(), 0);
    int result = avcodec_open2(context.get(), codec, &options);
    av_dict_free(&options);
    if (result < 0) {
        Trace(Tag("OpenVCodec").c_str(), __LINE__, "video codec open failed\n");
        return false;
    }
    decoder_ = std::move(context);
    width_ = width;
    height_ = height;
    return true;
}

// The number of samples sent before their picture comes out: frame-thread delay plus reordering
// depth, with negatives counted as zero, e.g. delay 0 and has_b_frames 2 give 2.
int VideoChannel::decoderDelay() const {
    if (!decoder_) return 0;
    return std::max(0, decoder_->delay) + std::max(0, decoder_->has_b_frames);
}

// The picture on screen came from the sample decoderDelay places before the last one taken: with
// nextSample_ 10 and a delay of 2 that is entry 7; results below zero are clamped to entry 0.
std::int32_t VideoChannel::ShownTime() const {
    long shownEntry = static_cast<long>(nextSample_) - 1 - decoderDelay();
    return index_.At(static_cast<std::size_t>(std::max(0L, shownEntry))).time;
}

// The packet buffer only grows; clearing and shrinking before the resize keeps the old bytes from
// being copied across.
bool VideoChannel::ReadData(std::int32_t size, std::uint32_t offset) {
    if (size <= 0 || size > kMaxSampleBytes) {
        Trace(Tag("ReadData").c_str(), __LINE__, "Video Data malloc Failed. Size(%d) %s\n", size,
              PathText(path_));
        return false;
    }
    std::size_t needed = static_cast<std::size_t>(size) + kPacketHeadroom;
    if (packet_.size() < needed) {
        packet_.clear();
        packet_.shrink_to_fit();
        packet_.resize(needed);
    }
    std::lock_guard lock(fileMutex_);
    if (!ReadAt(offset, packet_.data(), static_cast<std::size_t>(size))) return false;
    // The decoder reads a little past the end of a packet: that part must be zero.
    std::memset(packet_.data() + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    return true;
}

// The caller holds fileMutex_; a short read counts as a failure.
bool VideoChannel::ReadAt(std::int64_t position, std::uint8_t* bytes, std::size_t size) {
    if (!file_ || fseeko(file_.get(), static_cast<off_t>(position), SEEK_SET) != 0) return false;
    return std::fread(bytes, 1, size, file_.get()) == size;
}

bool VideoChannel::WriteData(std::uint32_t offset, const std::uint8_t* data, std::size_t size) {
    std::lock_guard lock(fileMutex_);
    if (!file_ || fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fwrite(data, 1, size, file_.get()) == size;
}

// False also when the decoder has taken the sample but is still holding its picture back, not only
// on an error.
bool VideoChannel::Decode(std::int32_t size, std::uint32_t offset) {
    return Send(size, offset) && Receive();
}

bool VideoChannel::Send(std::int32_t size, std::uint32_t offset) {
    if (!decoder_) return false;
    if (!ReadData(size, offset)) {
        Trace(Tag("Decode").c_str(), __LINE__, "Video Data Read Failed. %s\n", PathText(path_));
        return false;
    }
    if (!sendPacket_) return false;
    sendPacket_->data = packet_.data();
    sendPacket_->size = size;
    int sent = avcodec_send_packet(decoder_.get(), sendPacket_.get());
    // "Again": the decoder holds pictures not taken yet and has not consumed the sample. The
    // pictures are taken (the next receives hand them out in order), then the sample is sent
    // again.
    while (sent == AVERROR(EAGAIN) && waiting_.size() < kMaxAheadPictures) {
        FramePtr picture(av_frame_alloc());
        if (!picture || avcodec_receive_frame(decoder_.get(), picture.get()) < 0) break;
        waiting_.push_back(std::move(picture));
        sent = avcodec_send_packet(decoder_.get(), sendPacket_.get());
    }
    // When the waiting queue reaches kMaxAheadPictures and the decoder still answers "again", the
    // sample was not sent and this fails.
    if (sent < 0) {
        Trace(Tag("Decode").c_str(), __LINE__, "Video Decoding send Failed. %s\n", PathText(path_));
        return false;
    }
    return true;
}

bool VideoChannel::Receive() {
    return ReceiveInto(*frame_);
}

// Pictures pulled out during Send come first, so pictures are handed out in decoding order.
bool VideoChannel::ReceiveInto(AVFrame& target) {
    if (!decoder_) return false;
    av_frame_unref(&target);
    if (!waiting_.empty()) {
        av_frame_move_ref(&target, waiting_.front().get());
        waiting_.pop_front();
        ++decodedPictures_;
        return EnsurePlanar420(target);
    }
    int received = avcodec_receive_frame(decoder_.get(), &target);
    if (received < 0) {
        // A decoder that holds pictures back answers "again" until its delay is filled: that
        // is not an error worth a trace line.
        if (received != AVERROR(EAGAIN))
            Trace(Tag("Decode").c_str(), __LINE__, "Video Decoding receive Failed. %s\n",
                  PathText(path_));
        return false;
    }
    ++decodedPictures_;
    return EnsurePlanar420(target);
}

// Returns whether a picture came out for this entry. A decoded-ahead picture is used when it
// belongs to this entry; any other entry at the head means the position moved, so the queue and
// the decoder are flushed.
bool VideoChannel::DecodeEntry(std::size_t entry) {
    if (!ahead_.empty()) {
        if (ahead_.front().entry == entry) {
            AheadPicture ready = std::move(ahead_.front());
            ahead_.pop_front();
            av_frame_unref(frame_.get());
            if (ready.picture) av_frame_move_ref(frame_.get(), ready.frame.get());
            return ready.picture;
        }
        FlushDecoder();
    }
    if (sentUpTo_ == kNoEntry && entry < index_.size() && !index_[entry].key) {
        // After a flush a picture between key frames needs its group decoded first.
        for (std::size_t sample = KeyAtOrBefore(entry); sample < entry; ++sample) {
            SAMPLE_ENTRY earlier = index_[sample];
            Decode(earlier.size, earlier.offset);
        }
    }
    SAMPLE_ENTRY sample = index_.At(entry);
    // DecodeAhead continues from the sample after this one.
    sentUpTo_ = entry + 1;
    return Decode(sample.size, sample.offset);
}

// Returns true whenever a sample was consumed, even if no picture came out of it; false when the
// queue is full, nothing has been sent since a flush, or the next entry is not indexed yet.
bool VideoChannel::DecodeAhead() {
    if (!decoder_ || sentUpTo_ == kNoEntry || ahead_.size() >= kMaxAheadPictures) return false;
    SAMPLE_ENTRY sample = index_.At(sentUpTo_);
    if (sample.size <= 0) return false;
    FramePtr picture(av_frame_alloc());
    if (!picture) return false;
    bool got = Send(sample.size, sample.offset) && ReceiveInto(*picture);
    ahead_.push_back(AheadPicture{sentUpTo_, got, std::move(picture)});
    ++sentUpTo_;
    return true;
}

// Presenters and the step cache take 8-bit 4:2:0; other decoder layouts are converted once.
// The decoding thread has its own scaler: the display's is used under the display mutex.
bool VideoChannel::EnsurePlanar420(AVFrame& target) {
    int format = target.format;
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) return true;
    av_frame_unref(planar_.get());
    planar_->format = AV_PIX_FMT_YUV420P;
    planar_->width = target.width;
    planar_->height = target.height;
    if (av_frame_get_buffer(planar_.get(), 0) < 0) return false;
    // The cached context is reused while sizes and formats stay the same; ownership is released to
    // the call because it may free the old context and return a new one.
    planarScaler_.reset(sws_getCachedContext(
        planarScaler_.release(), target.width, target.height, static_cast<AVPixelFormat>(format),
        target.width, target.height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!planarScaler_ || !ScalePicture(*planarScaler_, target, planar_->data, planar_->linesize)) {
        Trace(Tag("Decode").c_str(), __LINE__, "Video conversion Failed. %s\n", PathText(path_));
        return false;
    }
    // The converted picture replaces the decoder's one in target, leaving planar_ empty for the
    // next conversion.
    av_frame_unref(&target);
    av_frame_move_ref(&target, planar_.get());
    return true;
}

// Converts frame_ into one packed plane of stride bytes per row, in conversion_, which the next
// conversion overwrites. DrawFrame and GetImage call it under the display mutex.
std::uint8_t* VideoChannel::ConvertFrame(AVPixelFormat target, int stride) {
    const AVFrame& frame = *frame_;
    if (target == AV_PIX_FMT_NONE) return nullptr;
    std::uint8_t* buffer =
        ConversionBuffer(static_cast<std::size_t>(stride) * static_cast<std::size_t>(frame.height));
    scaler_.reset(sws_getCachedContext(
        scaler_.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
        frame.width, frame.height, target, SWS_BICUBIC, nullptr, nullptr, nullptr));
    std::uint8_t* planes[4] = {buffer, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (!scaler_ || !ScalePicture(*scaler_, frame, planes, strides)) {
        Trace(Tag("Decode").c_str(), __LINE__, "Video conversion Failed. %s\n", PathText(path_));
        return nullptr;
    }
    return buffer;
}

// Never smaller than kPictureBufferBytes and only grows; after a growth a pointer returned earlier
// no longer points at the buffer.
std::uint8_t* VideoChannel::ConversionBuffer(std::size_t bytes) {
    if (conversion_.size() < std::max(bytes, kPictureBufferBytes))
        conversion_.resize(std::max(bytes, kPictureBufferBytes));
    return conversion_.data();
}

// The old presenter is dropped first, so after a failure the channel has none and its display type
// is none.
bool VideoChannel::CreatePresenter(std::unique_ptr<CDraw> presenter) {
    {
        std::lock_guard lock(displayMutex_);
        display_.draw.reset();
        displayType_ = kDisplayNone;
    }
    if (!presenter) return false;
    // Init runs outside the display mutex: showing a window may paint it at once, and the
    // paint takes that mutex. The presenter is not reachable by other threads before it is set.
    int type = presenter->Init(width_, height_);
    if (type == kDisplayNone) return false;
    std::lock_guard lock(displayMutex_);
    display_.draw = std::move(presenter);
    displayType_ = type;
    return true;
}

// scoped_lock takes both mutexes without a lock-order deadlock; each presenter is then resized to
// the picture size of the channel it now belongs to.
void VideoChannel::ExchangePresenters(VideoChannel& first, VideoChannel& second) {
    std::scoped_lock lock(first.displayMutex_, second.displayMutex_);
    std::swap(first.display_.draw, second.display_.draw);
    std::swap(first.displayType_, second.displayType_);
    if (first.display_.draw) first.display_.draw->Resize(first.width_, first.height_);
    if (second.display_.draw) second.display_.draw->Resize(second.width_, second.height_);
}

// An empty frame is drawn as null so the presenter can show nothing; a failed conversion draws
// nothing at all.
void VideoChannel::DrawFrame(int flip, bool repaint) {
    std::lock_guard lock(displayMutex_);
    if (!display_.draw) return;
    const AVFrame& frame = *frame_;
    if (!frame.data[0] || frame.width <= 0 || frame.height <= 0) {
        display_.draw->Draw(nullptr, flip, repaint);
        return;
    }
    Picture picture;
    picture.width = frame.width;
    picture.height = frame.height;
    picture.displayType = displayType_;
    if (NeedsConversion(displayType_)) {
        // e.g. a 1280-pixel-wide picture shown as YUY2 gets rows of 2560 bytes.
        int stride = frame.width * BytesPerPixel(displayType_);
        std::uint8_t* buffer = ConvertFrame(PackedFormatFor(displayType_), stride);
        if (!buffer) return;
        picture.planes[0] = buffer;
        picture.strides[0] = stride;
    } else {
        // Planar display types get the decoder's three planes directly, without a copy.
        for (int plane = 0; plane < 3; ++plane) {
            picture.planes[plane] = frame.data[plane];
            picture.strides[plane] = frame.linesize[plane];
        }
    }
    display_.draw->Draw(&picture, flip, repaint);
}

// Clamps to the last entry, then walks back to a key frame; returns entry 0 when none is found.
// With key frames at 0 and 30, entry 45 gives 30.
std::size_t VideoChannel::KeyAtOrBefore(std::size_t entry) const {
    std::size_t count = index_.size();
    if (count == 0) return 0;
    entry = std::min(entry, count - 1);
    while (entry > 0 && !index_[entry].key) --entry;
    return entry;
}

// Resetting sentUpTo_ makes the next DecodeEntry decode the group from its key frame and stops
// DecodeAhead until then.
void VideoChannel::FlushDecoder() {
    // Pictures still held for the old position must not come out after a jump.
    if (decoder_) avcodec_flush_buffers(decoder_.get());
    waiting_.clear();
    ahead_.clear();
    sentUpTo_ = kNoEntry;
}

// Scans from the start and stops at the first unfilled entry or the first later than timeMs. With
// key frames at 0 ms and 2000 ms, 2500 ms gives the 2000 ms entry; 0 when no key frame qualifies.
std::size_t VideoChannel::KeyEntryAt(std::int32_t timeMs) const {
    std::size_t found = 0;
    std::size_t count = index_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const SAMPLE_ENTRY& entry = index_[i];
        if (entry.size <= 0 || entry.time > timeMs) break;
        if (entry.key) found = i;
    }
    return found;
}

void VideoChannel::SeekKey(std::int32_t timeMs, bool resetCache) {
    nextSample_ = KeyEntryAt(timeMs);
    FlushDecoder();
    if (resetCache) stepCache_.Invalidate();
}

// The first decoderDelay samples only fill the decoder; after them, samples are decoded until one
// yields a picture. False when the index runs out first.
bool VideoChannel::DecodeToFrame() {
    std::size_t count = index_.size();
    for (int i = 0; i < decoderDelay() && nextSample_ < count; ++i) DecodeEntry(nextSample_++);
    while (nextSample_ < count) {
        if (DecodeEntry(nextSample_++)) return true;
    }
    return false;
}

void VideoChannel::ConfigureStepCache(std::uint64_t regionStart) {
    stepCache_.Configure(regionStart, width_, height_, frameRate_);
    repeatCounter_ = 0;
}

// Returns the cache position of the picture now in frame_, or -1 at the end of the index or on a
// decode failure. Each picture is repeated repeatLength_ extra steps: with 2 it is returned three
// times.
int VideoChannel::StepNext(std::FILE* cacheFile) {
    if (nextSample_ >= index_.size() || index_[nextSample_].size <= 0) return -1;
    if (repeatCounter_ > 0) {
        --repeatCounter_;
        return stepCache_.position;
    }
    ++stepCache_.position;
    std::size_t entry = nextSample_++;
    repeatCounter_ = repeatLength_;
    // A cached picture is read from the file instead of decoded.
    if (stepCache_.IsValid(stepCache_.position) &&
        stepCache_.Read(cacheFile, stepCache_.position, *frame_))
        return stepCache_.position;
    if (!DecodeEntry(entry)) {
        --stepCache_.position;
        return -1;
    }
    // Past the cache's end the cache starts over at position 0.
    if (stepCache_.position >= stepCache_.size()) {
        stepCache_.Invalidate();
        stepCache_.position = 0;
    }
    stepCache_.Write(cacheFile, stepCache_.position, *frame_);
    return stepCache_.position;
}

// Without a step file it decodes again from the key frame before the previous picture and always
// reports position 0: with nextSample_ 12 and a delay of 2 it restarts from the key frame at or
// before entry 8.
int VideoChannel::StepPrev(std::FILE* cacheFile) {
    if (nextSample_ == 0) return -1;
    if (!cacheFile) {
        // Without a step file: back to the key frame before the previous picture.
        long wanted = static_cast<long>(nextSample_) - decoderDelay() - 2;
        if (wanted < 0) return -1;
        nextSample_ = KeyAtOrBefore(static_cast<std::size_t>(wanted));
        FlushDecoder();
        for (int i = 0; i < decoderDelay() && nextSample_ < index_.size(); ++i)
            DecodeEntry(nextSample_++);
        if (nextSample_ < index_.size()) DecodeEntry(nextSample_++);
        stepCache_.position = 0;
        return 0;
    }
    if (repeatCounter_ > 0) {
        --repeatCounter_;
        return stepCache_.position;
    }
    // The cursor and position move back one picture; a cached picture is then read from the file.
    --stepCache_.position;
    --nextSample_;
    repeatCounter_ = repeatLength_;
    if (stepCache_.position >= 0) {
        if (stepCache_.Read(cacheFile, stepCache_.position, *frame_)) return stepCache_.position;
        stepCache_.position = -1;  // unreadable: rebuild as if it were not cached
    }
    return Rebuild(cacheFile) ? stepCache_.position : -1;
}

// Decodes the group of pictures that ends with the picture before the current one into the
// cache, so that the following backward steps are file reads.
bool VideoChannel::Rebuild(std::FILE* cacheFile) {
    const int delay = decoderDelay();
    // The picture now wanted came from the sample `delay` places before the next one.
    long lastSample = static_cast<long>(nextSample_) - 1;
    long wanted = lastSample - delay;
    // No earlier picture exists: StepPrev's moves are undone, and the step succeeds when that
    // leaves a valid position.
    if (wanted < 0) {
        ++stepCache_.position;
        ++nextSample_;
        return stepCache_.position >= 0;
    }
    std::size_t key = KeyAtOrBefore(static_cast<std::size_t>(wanted));
    std::size_t sample = key;
    FlushDecoder();
    // As in DecodeToFrame, the first delay samples only fill the decoder.
    for (int i = 0; i < delay && sample < index_.size(); ++i) DecodeEntry(sample++);

    // Pictures key .. wanted; only the last cache-size of them fit. The next sample goes to
    // the decoder before the last picture is written, so its threads work during the write.
    long pictures = wanted - static_cast<long>(key) + 1;
    // e.g. 40 pictures from the key frame to the wanted one with a 32-picture cache skip the first
    // 8.
    long skip = std::max(0L, pictures - stepCache_.size());
    int position = -1;
    bool pending = false;  // the frame slot holds a picture still to be written
    for (long picture = 0; picture < pictures && sample < index_.size(); ++picture) {
        SAMPLE_ENTRY entry = index_.At(sample++);
        bool sent = Send(entry.size, entry.offset);
        // position advances only on a successful write, so the written pictures stay contiguous
        // from 0.
        if (pending && stepCache_.Write(cacheFile, position + 1, *frame_)) ++position;
        pending = sent && Receive() && picture >= skip;
    }
    if (pending && stepCache_.Write(cacheFile, position + 1, *frame_)) ++position;
    nextSample_ = sample;
    stepCache_.position = position;
    // The wanted picture is the last written; entries after it belong to other pictures and are
    // dropped.
    stepCache_.InvalidateAfter(position);
    return position >= 0;
}

// With redecode, the last sample taken is decoded again so frame_ matches the cursor once the
// cache is dropped.
void VideoChannel::ResetStep(bool redecode) {
    if (redecode && nextSample_ > 0) {
        // After the flush DecodeEntry decodes the group up to the last sample again.
        FlushDecoder();
        DecodeEntry(nextSample_ - 1);
    }
    stepCache_.Invalidate();
    repeatCounter_ = 0;
}

// The image points into conversion_ and stays valid only until the channel's next conversion.
std::optional<BgrImage> VideoChannel::GetImage() {
    std::lock_guard lock(displayMutex_);
    const AVFrame& frame = *frame_;
    if (!frame.data[0] || frame.width <= 0 || frame.height <= 0) return std::nullopt;
    std::uint8_t* buffer = ConvertFrame(AV_PIX_FMT_BGR24, frame.width * 3);
    if (!buffer) return std::nullopt;
    return BgrImage{buffer, frame.width, frame.height};
}

// Always drops the decoder, its queues and the file; only with full are the presenter cleared and
// the picture, index, cursor and step state reset.
void VideoChannel::StopPlay(bool full) {
    waiting_.clear();
    ahead_.clear();
    sentUpTo_ = kNoEntry;
    decoder_.reset();
    if (full) {
        {
            std::lock_guard lock(displayMutex_);
            if (display_.draw) display_.draw->Clear();
        }
        packet_.clear();
        packet_.shrink_to_fit();
        av_frame_unref(frame_.get());
        index_.Clear();
        nextSample_ = 0;
        repeatLength_ = 0;
        repeatCounter_ = 0;
        stepCache_.Invalidate();
        decodedPictures_ = 0;
    }
    baseOffset_ = 0;
    std::lock_guard lock(fileMutex_);
    file_.reset();
}

}  // namespace kx

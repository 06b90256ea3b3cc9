/*
 * Plays a recording's sound through a WaveOut device. OpenDecoder, OpenAacDecoder or UsePcm fixes
 * the output format and whether sound is present. AudStart opens the device under the audio mutex,
 * and AudPlay reads each sample through a VideoChannel, decodes and resamples compressed audio to
 * signed 16-bit, and queues it. Each block the device finishes pops one entry, so Count tracks
 * blocks still playing. Every setup call begins with Release, so an earlier decoder and an open
 * device are dropped first.
 */
#include "player/AudioPlayback.h"

#include <cstring>

#include "platform/Trace.h"
#include "player/VideoChannel.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace kx {

bool AudioPlayback::OpenDecoder(const AVCodecParameters& parameters) {
    Release();
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    CodecContextPtr context(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!context || avcodec_parameters_to_context(context.get(), &parameters) < 0 ||
        avcodec_open2(context.get(), codec, nullptr) < 0)
        return false;
    // The output keeps the decoder's channel count and rate; only the sample format becomes
    // 16-bit.
    format_ = {context->ch_layout.nb_channels, context->sample_rate, 16};
    decoder_ = std::move(context);
    frame_.reset(av_frame_alloc());
    // Zero channels or a zero rate count as a recording without sound, and AudStart then does
    // nothing.
    present_ = format_.channels > 0 && format_.sampleRate > 0;
    return present_;
}

bool AudioPlayback::OpenAacDecoder(int channels, int sampleRate, const std::uint8_t* config,
                                   int configSize) {
    AVCodecParameters* parameters = avcodec_parameters_alloc();
    if (!parameters) return false;
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = AV_CODEC_ID_AAC;
    parameters->sample_rate = sampleRate;
    av_channel_layout_default(&parameters->ch_layout, channels);
    if (config && configSize > 0) {
        parameters->extradata = static_cast<std::uint8_t*>(
            av_mallocz(static_cast<std::size_t>(configSize) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (parameters->extradata) {
            std::memcpy(parameters->extradata, config, static_cast<std::size_t>(configSize));
            parameters->extradata_size = configSize;
        }
    }
    bool opened = OpenDecoder(*parameters);
    // The temporary parameters can be freed here because OpenDecoder has copied them into the
    // codec context.
    avcodec_parameters_free(&parameters);
    return opened;
}

void AudioPlayback::UsePcm(const WaveFormat& format) {
    Release();
    format_ = format;
    pcm_ = true;
    // PCM is only accepted at 16 bits per sample.
    present_ = format.channels > 0 && format.sampleRate > 0 && format.bitsPerSample == 16;
}

void AudioPlayback::AudStart() {
    if (!present_) return;
    std::lock_guard lock(audioMutex_);
    if (open_) return;
    // The device's completion callback removes the oldest queued block.
    open_ = device_.Open(format_, [this] { queue_.PopDone(); });
    // Without a sound device every recording would repeat the line: the player, which lives
    // as long as the viewer, writes it once.
    if (!open_ && !openFailureTraced_) {
        openFailureTraced_ = true;
        Trace("AudioPlayback::AudStart", __LINE__,
              "the sound output could not be opened for %d channels at %d Hz: recordings play "
              "without sound (written once)\n",
              format_.channels, format_.sampleRate);
    }
}

void AudioPlayback::AudStop() {
    std::lock_guard lock(audioMutex_);
    if (!open_) return;
    device_.Pause();
    device_.Reset();
    device_.Close();
    open_ = false;
    queue_.Clear();
}

void AudioPlayback::Queue(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> block(data, data + size);
    // A block the device refuses is never queued, so the queue holds only accepted blocks.
    if (!device_.Write(block.data(), block.size())) {
        Trace("AudioPlayback::Queue", __LINE__,
              "the sound output refused %zu bytes of sound: they are left out\n", block.size());
        return;
    }
    queue_.Push(std::move(block));
}

// Called by the play thread holding the audio mutex.
void AudioPlayback::AudPlay(VideoChannel& source, std::int32_t size, std::uint32_t offset) {
    // With no open device the sample is dropped without being read.
    if (!open_) return;
    if (!source.ReadData(size, offset)) {
        Trace("CDispWnd::AudPlay", __LINE__, "Audio Data Read Failed. %s\n", source.path().c_str());
        return;
    }
    const std::uint8_t* sample = source.packetData();
    if (pcm_) {
        Queue(sample, static_cast<std::size_t>(size));
        return;
    }
    if (!decoder_ || !packet_) return;
    // The packet only borrows the channel's bytes; const_cast is needed because AVPacket::data is
    // not const.
    packet_->data = const_cast<std::uint8_t*>(sample);
    packet_->size = size;
    av_frame_unref(frame_.get());
    // Each packet yields at most one frame here. Any negative result from either call, including a
    // request for more input, drops this sample.
    if (avcodec_send_packet(decoder_.get(), packet_.get()) < 0 ||
        avcodec_receive_frame(decoder_.get(), frame_.get()) < 0) {
        Trace("CDispWnd::AudPlay", __LINE__, "Audio Decoding Failed. %s\n", source.path().c_str());
        return;
    }
    // Built once from the first decoded frame's layout, format and rate, then reused for every
    // later frame.
    if (!resampler_) {
        SwrContext* created = nullptr;
        if (swr_alloc_set_opts2(&created, &decoder_->ch_layout, AV_SAMPLE_FMT_S16,
                                format_.sampleRate, &frame_->ch_layout,
                                static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0,
                                nullptr) < 0 ||
            swr_init(created) < 0) {
            swr_free(&created);
            Trace("CDispWnd::AudPlay", __LINE__, "swr_alloc_set_opts failed. %s\n",
                  source.path().c_str());
            return;
        }
        resampler_.reset(created);
    }
    // With 1024 input samples at 48000 Hz into 44100 Hz, the capacity is 1024*44100/48000 + 256 =
    // 940 + 256 = 1196. max(1, ...) keeps a zero input rate from dividing by zero.
    int capacity = frame_->nb_samples * format_.sampleRate / std::max(1, frame_->sample_rate) + 256;
    int bytes =
        av_samples_get_buffer_size(nullptr, format_.channels, capacity, AV_SAMPLE_FMT_S16, 1);
    if (bytes <= 0) {
        Trace("CDispWnd::AudPlay", __LINE__, "audio buffer malloc failed size\n");
        return;
    }
    // The buffer only grows, with 12 spare bytes, and is reused across calls.
    if (converted_.size() < static_cast<std::size_t>(bytes) + 12) converted_.resize(bytes + 12);
    std::uint8_t* output = converted_.data();
    int samples =
        swr_convert(resampler_.get(), &output, capacity,
                    const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
    // A resampler still holding its input returns 0, and nothing is queued.
    if (samples <= 0) return;
    Queue(output,
          static_cast<std::size_t>(samples) * 2 * static_cast<std::size_t>(format_.channels));
}

void AudioPlayback::Release() {
    // The device is stopped first. The packet and format_ survive Release; only the decoding state
    // and flags are cleared.
    AudStop();
    decoder_.reset();
    frame_.reset();
    resampler_.reset();
    converted_.clear();
    present_ = false;
    pcm_ = false;
}

}  // namespace kx

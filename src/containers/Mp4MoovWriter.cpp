// The moov of a written or repaired movie: movie header, video and audio tracks with the
// tables of their MP4MBOX_NODE builders.
#include <ctime>

#include "containers/MediaFile.h"
#include "containers/Mp4Writer.h"
#include "platform/ByteOrder.h"
#include "platform/Trace.h"

namespace kx {
namespace {

constexpr std::uint64_t kSeconds1904To1970 = 2082844800;
// Millisecond units: the mvhd and every mdhd written here use this one timescale, so edit list
// times, track durations and media durations share units and need no rescaling.
constexpr std::uint32_t kMovieTimescale = 1000;
constexpr std::uint16_t kLanguageEnglish = 0x15C7;
// Identity transform: 16.16 fixed point for the first eight values and 2.30 for the last, so
// 0x00010000 and 0x40000000 both mean 1.0.
constexpr std::uint32_t kUnityMatrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
constexpr std::uint8_t kHvcCHead[22] = {0x01, 0x01, 0x60, 0x00, 0x00, 0x00, 0xB0, 0x00,
                                        0x00, 0x00, 0x00, 0x00, 0x99, 0xF0, 0x00, 0xFC,
                                        0xFD, 0xF8, 0xF8, 0x00, 0x00, 0x0F};
constexpr std::uint8_t kHevcEmptyNalType = 32;

// AAC sampling-frequency index of ISO/IEC 14496-3; 15 when the rate is not in the table.
std::uint32_t SamplingFrequencyIndex(std::uint32_t rate) {
    constexpr std::uint32_t kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                        22050, 16000, 12000, 11025, 8000,  7350};
    // Linear lookup by position in the table, so 44100 gives index 4 and 7350 gives 12; a rate
    // such as 44000 falls through to 15.
    for (std::uint32_t i = 0; i < std::size(kRates); ++i)
        if (kRates[i] == rate) return i;
    return 15;
}

// Both values are in kMovieTimescale units; WriteTrak writes start + duration as the track length
// and duration alone as the media length.
struct TrackTiming {
    std::uint32_t start;     // first sample's time: an empty edit in front of the media
    std::uint32_t duration;  // sum of the sample deltas
};

// The closed stts runs plus the open run and the last sample (which repeats the delta before
// it, or takes the default of a single-sample track).
std::string CloseStts(const MP4MBOX_NODE& node, std::uint32_t singleDelta, std::uint32_t& entries,
                      TrackTiming& timing) {
    // The open run is appended only to this copy and the node is left untouched, so the same node
    // can be closed twice: once by PresentedDuration and again in WriteTrak.
    std::string table = node.stts;
    entries = node.sttsEntries;
    ByteWriter tail;
    // One sample has no following sample to measure a delta against, so its entry takes
    // singleDelta, for example kSingleVideoDelta for a video track.
    if (node.samplesAdded == 1) {
        tail.U32(1);
        tail.U32(singleDelta);
        ++entries;
    } else if (node.samplesAdded > 1) {
        // The last sample joins the open run with runDelta, so a run of 3 at delta 33 closes as
        // the entry (4, 33).
        tail.U32(node.runCount + 1);
        tail.U32(node.runDelta);
        ++entries;
    }
    table += tail.str();
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at + 8 <= table.size(); at += 8) {
        auto* p = reinterpret_cast<const std::uint8_t*>(table.data() + at);
        sum += std::uint64_t(GetU32(p)) * GetU32(p + 4);
    }
    // firstSampleTime only applies once a sample was added; an empty track starts at 0 and so gets
    // no empty edit.
    timing.start = node.samplesAdded ? node.firstSampleTime : 0;
    timing.duration = std::uint32_t(std::min<std::uint64_t>(sum, UINT32_MAX));
    return table;
}

// The chunk runs: one entry where the samples per chunk change, the open chunk included.
std::string CloseStsc(const MP4MBOX_NODE& node, std::uint32_t& entries) {
    ByteWriter out;
    entries = 0;
    std::uint32_t previous = 0;
    auto add = [&](std::uint32_t chunk, std::uint32_t samples) {
        // stsc lists only the chunks where the samples per chunk change, so a repeat of the
        // previous count is dropped; the first entry is always written. Chunks (1,10), (2,10),
        // (3,8) give the two entries for chunks 1 and 3.
        if (entries != 0 && samples == previous) return;
        out.U32(chunk);
        out.U32(samples);
        // sample_description_index 1: every chunk points at the single entry that WriteTrak puts
        // in stsd.
        out.U32(1);
        previous = samples;
        ++entries;
    };
    // The stored entries are 12 bytes each; only the first chunk and the samples per chunk are
    // read, and the stored description index is replaced by 1.
    for (std::size_t at = 0; at + 12 <= node.stsc.size(); at += 12) {
        auto* p = reinterpret_cast<const std::uint8_t*>(node.stsc.data() + at);
        add(GetU32(p), GetU32(p + 4));
    }
    // chunkNumber 0 means no chunk is open, so nothing is added for it.
    if (node.chunkNumber != 0) add(node.chunkNumber, node.samplesInChunk);
    return out.str();
}

void FullHead(ByteWriter& out, std::uint32_t flags) {
    // Full-box header: the version would sit in the top byte and the flags in the low 24 bits, so
    // callers of FullHead always get version 0; FullHead(out, 1) writes 00 00 00 01.
    out.U32(flags & 0xFFFFFF);
}

void WriteTable(ByteWriter& out, const char (&type)[5], std::uint32_t entries,
                const std::string& table) {
    std::size_t box = out.Open(FourCC(type));
    FullHead(out, 0);
    // The entry count comes from the caller and is not checked against the table's length.
    out.U32(entries);
    out.Bytes(table);
    out.Close(box);
}

// The ctts of a track with composition offsets: the closed runs and the open one; version 1
// (signed offsets) only when an offset is negative.
void WriteCompositionOffsets(ByteWriter& out, const MP4MBOX_NODE& node) {
    std::size_t box = out.Open(FourCC("ctts"));
    // The version sits in the top byte of the full-box header, so this writes version 1 with zero
    // flags when any offset is negative, else all zeros.
    out.U32(node.negativeOffsets ? 0x01000000u : 0u);
    // One entry more than the closed runs, for the open run written below.
    out.U32(node.cttsEntries + 1);
    out.Bytes(node.ctts);
    out.U32(node.cttsRunCount);
    // The cast keeps the two's-complement bits, so a negative offset reads back correctly under
    // version 1.
    out.U32(static_cast<std::uint32_t>(node.cttsRunOffset));
    out.Close(box);
}

// avcC payload built from the parameter sets (SPS first, then PPS).
bool BuildAvcC(ByteWriter& out, const KvviRecord& kvvi) {
    // At least an SPS and one PPS are needed; false here makes VideoSampleEntry, WriteTrak and
    // BuildMoov fail, and BuildMoov then returns an empty string.
    if (kvvi.configs.size() < 2) return false;
    const std::string& sps = kvvi.configs[0].szConfigStr;
    // Profile, compatibility and level as the SPS states them.
    out.U8(1);
    // sps[0] is the NAL header, so bytes 1 to 3 are profile, constraint flags and level; the fixed
    // values are used when the SPS is too short to hold them.
    out.U8(sps.size() > 3 ? std::uint8_t(sps[1]) : 0x42);
    out.U8(sps.size() > 3 ? std::uint8_t(sps[2]) : 0x80);
    out.U8(sps.size() > 3 ? std::uint8_t(sps[3]) : 0x01);
    out.U8(0xFF);
    // Reserved bits with a count of one SPS, matching the single SPS written next.
    out.U8(0xE1);
    out.U16(std::uint32_t(sps.size()));
    out.Bytes(sps);
    // Every config after the first is written as a PPS, with the count in one byte.
    out.U8(std::uint32_t(kvvi.configs.size() - 1));
    for (std::size_t i = 1; i < kvvi.configs.size(); ++i) {
        out.U16(std::uint32_t(kvvi.configs[i].szConfigStr.size()));
        out.Bytes(kvvi.configs[i].szConfigStr);
    }
    return true;
}

bool BuildHvcC(ByteWriter& out, const KvviRecord& kvvi) {
    if (kvvi.configs.size() < 2) return false;
    out.Bytes(kHvcCHead, sizeof kHvcCHead);
    // One array for each config, each holding a single NAL unit (the count of 1 written below).
    out.U8(std::uint32_t(kvvi.configs.size()));
    for (const ConfigParam& config : kvvi.configs) {
        const std::string& nal = config.szConfigStr;
        // The NAL unit type is bits 1 to 6 of the first header byte: a first byte of 0x40 gives
        // type 32. An empty config gets kHevcEmptyNalType.
        out.U8(nal.empty() ? kHevcEmptyNalType : (std::uint8_t(nal[0]) >> 1) & 0x3F);
        out.U16(1);
        out.U16(std::uint32_t(nal.size()));
        out.Bytes(nal);
    }
    return true;
}

bool VideoSampleEntry(ByteWriter& out, const KvviRecord& kvvi,
                      std::optional<std::string_view> avcConfig) {
    std::uint32_t format = FourCCFromCodecId(kvvi.codecId);
    // Only mp4v, s263 and hvc1 keep their own type; any other codec id is written as avc1.
    if (kvvi.codecId != kCodecMp4v && kvvi.codecId != kCodecS263 && kvvi.codecId != kCodecHvc1)
        format = FourCC("avc1");
    std::size_t entry = out.Open(format);
    // Six reserved bytes, then data_reference_index 1, which points at the single url entry in
    // dref.
    out.Zeros(6);
    out.U16(1);
    out.Zeros(16);
    out.U16(kvvi.width);
    out.U16(kvvi.height);
    // 72 dpi horizontal and vertical resolution, in 16.16 fixed point.
    out.U32(0x00480000);
    out.U32(0x00480000);
    out.U32(0);
    // frame_count 1, an empty 32-byte compressor name, depth 0x0018 and pre_defined -1.
    out.U16(1);
    out.Zeros(32);
    out.U16(0x0018);
    out.U16(0xFFFF);
    bool ok = true;
    if (format == FourCC("avc1") || format == FourCC("hvc1")) {
        bool hevc = format == FourCC("hvc1");
        std::size_t child = out.Open(hevc ? FourCC("hvcC") : FourCC("avcC"));
        // A given avcConfig is copied as the payload as it is, and for an hvc1 entry it fills the
        // hvcC box.
        if (avcConfig)
            out.Bytes(*avcConfig);
        else
            ok = hevc ? BuildHvcC(out, kvvi) : BuildAvcC(out, kvvi);
        out.Close(child);
    } else {
        // The other formats get 14 zero bytes in place of a configuration child box.
        out.Zeros(14);
    }
    out.Close(entry);
    // The entry is closed even when building the configuration failed, but BuildMoov then discards
    // the output.
    return ok;
}

void AudioSampleEntry(ByteWriter& out, const KvsoRecord& kvso) {
    if (kvso.codecId != kCodecMp4a) {
        std::size_t entry = out.Open(0);
        out.Zeros(44);
        out.Close(entry);
        return;
    }
    std::size_t entry = out.Open(FourCC("mp4a"));
    out.Zeros(6);
    out.U16(1);
    out.Zeros(8);
    out.U16(kvso.channelCount);
    out.U16(kvso.bitsPerSample);
    out.Zeros(4);
    // Sample rate in 16.16 fixed point: 48000 becomes 0xBB800000.
    out.U32(std::uint32_t(kvso.sampleRate) << 16);
    std::size_t esds = out.Open(FourCC("esds"));
    FullHead(out, 0);
    out.U8(3);  // ES_Descriptor
    // Descriptor lengths must match the nested contents: 25 = 3 (ES_ID and flags) + 19
    // (DecoderConfigDescriptor with its tag and length) + 3 (SLConfigDescriptor); likewise 17 = 13
    // fixed bytes + 4 for the DecoderSpecificInfo.
    out.U8(25);
    out.U16(0);
    out.U8(0);
    out.U8(4);  // DecoderConfigDescriptor
    out.U8(17);
    out.U8(0x40);
    out.U8(0x15);
    // Buffer size, maximum bitrate and average bitrate are all written as zero.
    out.U24(0);
    out.U32(0);
    out.U32(0);
    out.U8(5);  // DecoderSpecificInfo: AAC-LC AudioSpecificConfig
    out.U8(2);
    // 5 bits object type 2, 4 bits frequency index, 4 bits channel configuration: 44100 Hz in
    // stereo gives (2<<11)|(4<<7)|(2<<3) = 0x1210. A rate outside the table yields index 15 here.
    out.U16((2u << 11) | (SamplingFrequencyIndex(kvso.sampleRate) << 7) |
            ((kvso.channelCount & 0xF) << 3));
    out.U8(6);  // SLConfigDescriptor
    out.U8(1);
    out.U8(2);
    out.Close(esds);
    out.Close(entry);
}

struct TrackDescription {
    std::uint32_t trackId;
    bool video;
    std::uint16_t width, height;
};

bool WriteTrak(ByteWriter& out, const MP4MBOX_NODE& node, const TrackDescription& track,
               MP4FILE& description, std::optional<std::string_view> avcConfig, std::uint64_t now) {
    TrackTiming timing{};
    std::uint32_t sttsEntries = 0, stscEntries = 0;
    std::string stts =
        CloseStts(node, track.video ? kSingleVideoDelta : kSingleAudioDelta, sttsEntries, timing);
    std::string stsc = CloseStsc(node, stscEntries);
    // The track header length includes the leading empty edit, so it is where the track ends on
    // the movie timeline.
    std::uint32_t presented = timing.start + timing.duration;

    std::size_t trak = out.Open(FourCC("trak"));
    std::size_t tkhd = out.Open(FourCC("tkhd"));
    // Flags 1 mark the track as enabled.
    FullHead(out, 1);
    out.U32(std::uint32_t(now));
    out.U32(std::uint32_t(now));
    out.U32(track.trackId);
    out.U32(0);
    out.U32(presented);
    out.Zeros(8);
    out.U16(0);
    out.U16(0);
    // Volume 1.0 in 8.8 fixed point for sound; 0 for video.
    out.U16(track.video ? 0 : 0x0100);
    out.U16(0);
    for (std::uint32_t v : kUnityMatrix) out.U32(v);
    // Width and height in 16.16 fixed point; the audio track passes 0 for both.
    out.U32(std::uint32_t(track.width) << 16);
    out.U32(std::uint32_t(track.height) << 16);
    out.Close(tkhd);

    // A track that starts after the movie's origin says so with an empty edit.
    if (timing.start > 0) {
        std::size_t edts = out.Open(FourCC("edts"));
        std::size_t elst = out.Open(FourCC("elst"));
        FullHead(out, 0);
        // Two edits: an empty one (media time -1) lasting timing.start, then the media from time 0
        // for timing.duration, both at rate 1.0. A start of 200 and a duration of 5000 give a tkhd
        // duration of 5200.
        out.U32(2);
        out.U32(timing.start);
        out.U32(0xFFFFFFFF);
        out.U32(0x00010000);
        out.U32(timing.duration);
        out.U32(0);
        out.U32(0x00010000);
        out.Close(elst);
        out.Close(edts);
    }

    std::size_t mdia = out.Open(FourCC("mdia"));
    std::size_t mdhd = out.Open(FourCC("mdhd"));
    FullHead(out, 0);
    out.U32(std::uint32_t(now));
    out.U32(std::uint32_t(now));
    out.U32(kMovieTimescale);
    // The media duration, without the empty edit in front of it.
    out.U32(timing.duration);
    out.U16(kLanguageEnglish);
    out.U16(0);
    out.Close(mdhd);
    std::size_t hdlr = out.Open(FourCC("hdlr"));
    FullHead(out, 0);
    out.U32(0);
    out.U32(track.video ? FourCC("vide") : FourCC("soun"));
    out.Zeros(12);
    const char* name = track.video ? "Korvane Video Media Handler" : "Korvane Sound Media Handler";
    // The length + 1 also writes the name's terminating NUL.
    out.Bytes(name, std::char_traits<char>::length(name) + 1);
    out.Zeros(2);
    out.Close(hdlr);

    std::size_t minf = out.Open(FourCC("minf"));
    if (track.video) {
        std::size_t vmhd = out.Open(FourCC("vmhd"));
        // vmhd takes flags 1, with zero graphics mode and opcolor.
        FullHead(out, 1);
        out.Zeros(8);
        out.Close(vmhd);
    } else {
        std::size_t smhd = out.Open(FourCC("smhd"));
        FullHead(out, 1);
        out.Zeros(4);
        out.Close(smhd);
    }
    std::size_t dinf = out.Open(FourCC("dinf"));
    std::size_t dref = out.Open(FourCC("dref"));
    FullHead(out, 0);
    out.U32(1);
    std::size_t url = out.Open(FourCC("url "));
    // Flags 1 mean the media is in this same file, so the url entry carries no location string.
    FullHead(out, 1);
    out.Close(url);
    out.Close(dref);
    out.Close(dinf);

    std::size_t stbl = out.Open(FourCC("stbl"));
    std::size_t stsd = out.Open(FourCC("stsd"));
    FullHead(out, 0);
    // One sample entry, the one that the stsc description index 1 refers to.
    out.U32(1);
    bool ok = true;
    if (track.video)
        ok = VideoSampleEntry(out, description.kvrh.kvvi, avcConfig);
    else
        AudioSampleEntry(out, description.kvrh.kvso);
    out.Close(stsd);
    WriteTable(out, "stts", sttsEntries, stts);
    // ctts is written only when an open composition run holds at least one sample.
    if (node.cttsRunCount > 0) WriteCompositionOffsets(out, node);
    std::size_t stsz = out.Open(FourCC("stsz"));
    FullHead(out, 0);
    out.U32(node.constantSampleSize);
    out.U32(node.samplesAdded);
    out.Bytes(node.stsz);
    out.Close(stsz);
    // 32-bit chunk offsets; RepairMP4 refuses to append a moov whose end would pass UINT32_MAX.
    WriteTable(out, "stco", node.stcoEntries, node.stco);
    WriteTable(out, "stsc", stscEntries, stsc);
    // Audio never gets an stss, and video gets one only when the node keeps a sync table.
    if (track.video && node.withSyncTable) WriteTable(out, "stss", node.stssEntries, node.stss);
    out.Close(stbl);
    out.Close(minf);
    out.Close(mdia);
    out.Close(trak);
    return ok;
}

// The same start + duration that WriteTrak writes to tkhd, computed without writing anything.
std::uint32_t PresentedDuration(const MP4MBOX_NODE& node, std::uint32_t singleDelta) {
    TrackTiming timing{};
    std::uint32_t entries = 0;
    CloseStts(node, singleDelta, entries, timing);
    return timing.start + timing.duration;
}

}  // namespace

std::uint64_t SystemMovieClock() {
    // std::time's seconds since the Unix epoch, moved onto the MP4 epoch.
    return std::uint64_t(std::time(nullptr)) + kSeconds1904To1970;
}

std::string BuildMoov(const MP4MBOX_NODE& video, const MP4MBOX_NODE* audio, MP4FILE& description,
                      std::optional<std::string_view> avcConfig, std::uint64_t now) {
    // The movie lasts as long as its longer track.
    std::uint32_t duration = PresentedDuration(video, kSingleVideoDelta);
    if (audio) duration = std::max(duration, PresentedDuration(*audio, kSingleAudioDelta));
    MvhdRecord& mvhd = description.moov.mvhd;
    // The description's mvhd record is updated to match the header written below.
    mvhd.version = 0;
    mvhd.timescale = kMovieTimescale;
    mvhd.duration = duration;

    ByteWriter out;
    std::size_t moov = out.Open(FourCC("moov"));
    std::size_t mvhdBox = out.Open(FourCC("mvhd"));
    FullHead(out, 0);
    // Version 0 keeps the times in 32 bits, so now is truncated.
    out.U32(std::uint32_t(now));
    out.U32(std::uint32_t(now));
    out.U32(kMovieTimescale);
    out.U32(duration);
    // Rate 1.0 and volume 1.0, then the reserved bytes, the matrix and 24 bytes of pre_defined.
    out.U32(0x00010000);
    out.U16(0x0100);
    out.Zeros(10);
    for (std::uint32_t v : kUnityMatrix) out.U32(v);
    out.Zeros(24);
    // next_track_ID 3, since video is always track 1 and audio track 2.
    out.U32(3);
    out.Close(mvhdBox);
    const KvviRecord& kvvi = description.kvrh.kvvi;
    if (!WriteTrak(out, video, {1, true, kvvi.width, kvvi.height}, description, avcConfig, now)) {
        Trace("WriteMoov", __LINE__, "video configuration needs 2 strings, has %d\n",
              int(kvvi.configs.size()));
        // The empty string is the failure value that WriteMoov and RepairMP4 test for.
        return {};
    }
    // The audio result is not checked: only the video sample entry can fail.
    if (audio) WriteTrak(out, *audio, {2, false, 0, 0}, description, std::nullopt, now);
    out.Close(moov);
    return std::move(out.str());
}

int WriteMoov(const MP4MBOX_NODE& video, const MP4MBOX_NODE* audio, MP4FILE& description,
              Mp4Output& out, std::optional<std::string_view> avcConfig, MovieClock clock) {
    std::string moov = BuildMoov(video, audio, description, avcConfig, clock());
    // mdat.pos is the payload start, with its size field at pos - 8; 0 means no mdat was found.
    if (moov.empty() || !description.mdat.pos) return 0;
    // The mdat runs from its header to the current position, where the moov starts: a pos of 40
    // and a position of 1040 give 1008.
    std::uint64_t mdatSize = out.position() - description.mdat.pos + 8;
    if (mdatSize > UINT32_MAX || !out.Write(moov) || !out.Flush()) return 0;
    std::uint8_t size[4];
    PutU32(size, std::uint32_t(mdatSize));
    // The mdat size is patched in place only after the moov has been written and flushed.
    return out.file().Write(description.mdat.pos - 8, size, sizeof size) ? 1 : 0;
}

}  // namespace kx

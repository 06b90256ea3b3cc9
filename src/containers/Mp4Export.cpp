// ExportMP4: a time range of one movie copied into a new file of the camera's layout.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

#include "containers/MediaFile.h"
#include "containers/Mp4Writer.h"
#include "containers/SampleCursor.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/Trace.h"

namespace kx {
namespace {

struct ExportTrack {
    const TRAKBOX* track = nullptr;
    SampleCursor cursor{};
    bool running = false;
    std::uint32_t sampleCount() const { return track->stsz.sampleCount; }
};

const SampleEntryRecord* FirstEntry(const TRAKBOX* track) {
    return track && !track->stsd.PSampleEntry.empty() ? &track->stsd.PSampleEntry[0] : nullptr;
}

// Reads one sample of the source into buffer, checked against the file's length first.
bool ReadSample(MediaFile& file, std::uint64_t baseOffset, const SampleInfo& sample,
                std::string& buffer) {
    std::uint64_t at = baseOffset + sample.offset;
    std::uint64_t length = file.Size();
    if (at > length || sample.size > length - at) return false;
    if (buffer.size() < sample.size) buffer.resize(sample.size);  // grows, never shrinks
    return file.Read(at, buffer.data(), sample.size);
}

// What the samples copied from one movie may add up to: each sample lies in the source once, so
// together they hold no more bytes than the file. Tables that place more (a chunk table shorter
// than its samples keeps the last chunk's offset for the rest) would otherwise copy the same
// bytes again and again until the output reached the format's 32-bit limit.
struct CopyBudget {
    std::uint64_t left = 0;
    bool exceeded = false;

    bool Take(std::uint32_t size) {
        if (size > left) exceeded = true;
        if (exceeded) return false;
        left -= size;
        return true;
    }
};

// The sample numbers a video track's sync table lists, ascending. A track without the table
// leaves present false: its key frames are then told by their content.
struct SyncTable {
    bool present = false;
    std::vector<std::uint32_t> numbers;

    bool Lists(std::uint32_t number) const {
        return std::binary_search(numbers.begin(), numbers.end(), number);
    }
};

// Reads the sync table; false when it lies outside its box or the file, or is out of order.
bool ReadSyncTable(MediaFile& file, const TRAKBOX& track, SyncTable& table) {
    const TableHead& stss = track.stss;
    table = SyncTable{};
    if (!stss.box.pos) return true;
    table.present = true;
    const std::uint64_t bytes = 4ull * stss.entryCount;
    if (stss.box.size < 16 || bytes > stss.box.size - 16) return false;
    std::vector<std::uint8_t> raw(bytes);
    if (bytes && !file.Read(std::uint64_t(stss.box.pos) + 8, raw.data(), bytes)) return false;
    table.numbers.reserve(stss.entryCount);
    for (std::size_t at = 0; at < raw.size(); at += 4) {
        const std::uint32_t number = GetU32(raw.data() + at);
        if (!table.numbers.empty() && number <= table.numbers.back()) return false;
        table.numbers.push_back(number);
    }
    return true;
}

// The composition offsets of the source's video in ms, by runs of samples; absent when the
// pictures are shown in the order they are decoded.
struct CompositionTable {
    bool present = false;
    std::vector<std::uint32_t> lastNumbers;  // the number of the last sample of each run
    std::vector<std::int32_t> offsets;

    std::int32_t OffsetOf(std::uint32_t number) const {
        const auto run = std::lower_bound(lastNumbers.begin(), lastNumbers.end(), number);
        return run == lastNumbers.end() ? 0 : offsets[std::size_t(run - lastNumbers.begin())];
    }
};

// Reads the composition offsets; false when the table lies outside its box or the file.
bool ReadCompositionTable(MediaFile& file, const TRAKBOX& track, CompositionTable& table) {
    const TableHead& ctts = track.ctts;
    table = CompositionTable{};
    if (!ctts.box.pos || ctts.entryCount == 0 || track.mdhd.timescale == 0) return true;
    const std::uint64_t bytes = 8ull * ctts.entryCount;
    if (ctts.box.size < 16 || bytes > ctts.box.size - 16) return false;
    std::vector<std::uint8_t> raw(bytes);
    if (!file.Read(std::uint64_t(ctts.box.pos) + 8, raw.data(), bytes)) return false;
    std::uint64_t last = 0;
    for (std::size_t at = 0; at < raw.size() && last < UINT32_MAX; at += 8) {
        const std::uint32_t count = GetU32(raw.data() + at);
        if (count == 0) continue;
        const std::uint32_t value = GetU32(raw.data() + at + 4);
        // Version 1 offsets are signed; version 0 ones are not.
        const double ticks = ctts.version == 1 ? double(std::int32_t(value)) : double(value);
        const double ms = std::clamp(std::round(ticks * 1000.0 / track.mdhd.timescale),
                                     double(INT32_MIN), double(INT32_MAX));
        last = std::min<std::uint64_t>(last + count, UINT32_MAX);
        table.lastNumbers.push_back(std::uint32_t(last));
        table.offsets.push_back(std::int32_t(ms));
    }
    table.present = !table.offsets.empty();
    return true;
}

// Moves the video cursor to the last sync sample at or before startMs (the first one when
// none is) and the audio cursor to the first sample at or after it; both are marked for
// redelivery.
bool SeekToStart(MediaFile& file, const MP4FILE& source, const SyncTable& sync, ExportTrack& video,
                 ExportTrack* audio, std::uint64_t startMs) {
    if (sync.numbers.empty()) return false;
    const MvhdRecord& mvhd = source.moov.mvhd;
    SampleInfo sample;
    SampleCursor chosen{};
    bool found = false;
    for (const std::uint32_t number : sync.numbers) {
        if (number == 0 || number > video.sampleCount()) return false;
        while (video.cursor.sample.number < number)
            if (!NextSample(video.cursor, sample, file, *video.track, mvhd)) return false;
        if (found && video.cursor.sample.time > startMs) break;
        chosen = video.cursor;
        found = true;
    }
    video.cursor = chosen;
    video.cursor.redeliver = true;
    if (!audio) return true;
    std::uint64_t syncTime = video.cursor.sample.time;
    audio->running = false;
    while (audio->cursor.sample.number < audio->sampleCount()) {
        if (!NextSample(audio->cursor, sample, file, *audio->track, mvhd)) return false;
        if (sample.time >= syncTime) {
            audio->cursor.redeliver = true;
            audio->running = true;
            break;
        }
    }
    return true;
}

// The next sample of the stream when there is one and it lies within the range (its time at
// most endMs).
bool TakeNext(MediaFile& file, const MP4FILE& source, ExportTrack& stream, std::uint64_t endMs,
              SampleInfo& sample) {
    if (!stream.cursor.redeliver && stream.cursor.sample.number >= stream.sampleCount())
        return false;
    return NextSample(stream.cursor, sample, file, *stream.track, source.moov.mvhd) != 0 &&
           sample.time <= endMs;
}

// Milliseconds of the movie by its header; 0 when the header gives no length.
std::uint64_t MovieMilliseconds(const MP4FILE& source) {
    const MvhdRecord& mvhd = source.moov.mvhd;
    const std::uint64_t duration = mvhd.version == 1 ? mvhd.duration : std::uint32_t(mvhd.duration);
    if (mvhd.timescale == 0 || duration > UINT64_MAX / 1000) return 0;
    return duration * 1000 / mvhd.timescale;
}

// Why AppendMovie stopped: the words for the user, and whether writing the output failed
// (rather than reading the source or finding a place to start).
struct AppendFailure {
    std::string why;
    bool output = false;
};

int Fail(AppendFailure* failure, std::string why, bool output = false) {
    Trace("ExportMP4", __LINE__, "%s\n", why.c_str());
    if (failure) *failure = {std::move(why), output};
    return 0;
}

// Copies the range of the movie to the end of output (the movie starts at its current length).
// On failure output is cut back to that length and failure says why.
int AppendMovie(MediaFile& sourceFile, int startSecond, MediaFile& output, MP4FILE& source,
                int endSecond, bool withSound, std::uint64_t baseOffset, MovieClock clock,
                AppendFailure* failure = nullptr) {
    const std::uint64_t startMs = std::uint64_t(std::max(startSecond, 0)) * 1000;
    const std::uint64_t endMs = std::uint64_t(std::max(endSecond, 0)) * 1000 + 999;

    ExportTrack video, audioTrack;
    for (const auto& track : source.moov.trak) {
        if (!track || !TrackQualifies(*track)) continue;
        if (track->hdlr.handlerType == FourCC("vide")) video.track = track.get();
        if (withSound && track->hdlr.handlerType == FourCC("soun")) audioTrack.track = track.get();
    }
    if (!video.track) return Fail(failure, "the recording has no video track");
    // A range that starts where the recording has ended holds nothing to export (the seek
    // would otherwise stop at the last key frame and copy a group from outside the range).
    const std::uint64_t lengthMs = MovieMilliseconds(source);
    if (lengthMs > 0 && startMs >= lengthMs)
        return Fail(failure, "the range starts after the movie's end");
    ExportTrack* audio = audioTrack.track ? &audioTrack : nullptr;
    const SampleEntryRecord* videoEntry = FirstEntry(video.track);
    int nalLengthSize = 0;
    if (videoEntry &&
        (videoEntry->format == FourCC("avc1") || videoEntry->format == FourCC("hvc1")))
        nalLengthSize = videoEntry->config.lengthSizeMinusOne + 1;
    // The earlier layout carries a summary (kvrh) and a record before each sample; a movie of
    // the later layout, or one another program wrote, is described by its sample entries and
    // is written without either.
    const bool laterLayout = source.newFormat || source.kvrh.kvvi.codecId == 0;
    if (laterLayout) {
        KvviRecord& kvvi = source.kvrh.kvvi;
        kvvi.codecId = videoEntry ? CodecIdFromFourCC(videoEntry->format) : 0;
        kvvi.width = videoEntry ? videoEntry->width : 0;
        kvvi.height = videoEntry ? videoEntry->height : 0;
        if (const SampleEntryRecord* audioEntry = audio ? FirstEntry(audio->track) : nullptr) {
            KvsoRecord& kvso = source.kvrh.kvso;
            kvso.codecId = CodecIdFromFourCC(audioEntry->format);
            kvso.channelCount = audioEntry->channelCount;
            kvso.bitsPerSample = audioEntry->sampleSize;
            kvso.sampleRate = audioEntry->sampleRate;
        }
    }
    const std::uint32_t codecId = source.kvrh.kvvi.codecId;

    SyncTable sync;
    if (!ReadSyncTable(sourceFile, *video.track, sync))
        return Fail(failure, "cannot read the recording's key frame table");
    CompositionTable composition;
    if (!ReadCompositionTable(sourceFile, *video.track, composition))
        return Fail(failure, "cannot read the recording's picture order table");
    video.running = true;
    if (audio) audio->running = true;
    if (startMs > 0 && !SeekToStart(sourceFile, source, sync, video, audio, startMs))
        return Fail(failure, "no key frame at or before " + std::to_string(startSecond) + " s");

    MP4MBOX_NODE videoNode, audioNode;
    if (!CreateFixedSizeTrak(videoNode, kVideoNodeCapacity, true) ||
        (audio && !CreateFixedSizeTrak(audioNode, kAudioNodeCapacity, false)))
        return Fail(failure, "out of memory for the sample tables");
    // The configuration box is copied from the source when its summary cannot rebuild it.
    std::optional<std::string_view> avcConfig;
    if ((baseOffset != 0 || laterLayout) && videoEntry &&
        videoEntry->config.pParameterSetNALUnit.size() > 8) {
        const auto& copy = videoEntry->config.pParameterSetNALUnit;
        avcConfig = std::string_view(reinterpret_cast<const char*>(copy.data()), copy.size() - 8);
    }

    const std::uint64_t movieStart = output.Size();
    MP4FILE description{};
    // What the file header takes from the source, with the layout written.
    MP4FILE header{};
    header.cprt = source.cprt;
    header.kvnm = source.kvnm;
    header.newFormat = laterLayout ? 1 : 0;
    description.kvrh.kvvi = source.kvrh.kvvi;
    description.kvrh.kvso = source.kvrh.kvso;
    bool headerWritten = false;
    std::uint64_t origin = 0;
    std::string buffer;
    CopyBudget budget{sourceFile.Size()};
    {
        Mp4Output out(output, movieStart);
        SampleInfo sample;
        while (video.running || (audio && audio->running)) {
            if (video.running) {
                video.running = false;
                if (TakeNext(sourceFile, source, video, endMs, sample) &&
                    budget.Take(sample.size) &&
                    ReadSample(sourceFile, baseOffset, sample, buffer)) {
                    std::string_view data(buffer.data(), sample.size);
                    // The sync table says which samples are key frames; without one, the
                    // sample's content does.
                    const bool key =
                        sync.present ? sync.Lists(sample.number) : IsKeyFrame(codecId, data);
                    if (!headerWritten && key) {
                        origin = sample.time;
                        headerWritten =
                            WriteFileHeader(out, description, header,
                                            source.sttm.startTime + sample.time, audio != nullptr);
                        if (!headerWritten) break;
                    }
                    video.running =
                        !headerWritten ||
                        (WriteVideoSample(out, videoNode, codecId, nalLengthSize,
                                          std::uint32_t(sample.time - origin), key, data,
                                          laterLayout) &&
                         (!composition.present ||
                          AddCompositionOffset(videoNode, composition.OffsetOf(sample.number))));
                }
            }
            if (audio && audio->running && headerWritten) {
                audio->running = false;
                if (TakeNext(sourceFile, source, *audio, endMs, sample)) {
                    if (sample.time < origin) {
                        audio->running = true;
                    } else if (budget.Take(sample.size) &&
                               ReadSample(sourceFile, baseOffset, sample, buffer)) {
                        auto time = std::uint32_t(sample.time - origin);
                        bool ok = laterLayout ||
                                  out.Write(SampleRecord(kSampleRecordAudio, 0, time, sample.size));
                        std::uint64_t offset = out.movieOffset();
                        audio->running =
                            ok && out.Write({buffer.data(), sample.size}) &&
                            AddSample(audioNode, time, sample.size, offset, false, false);
                    }
                }
            } else if (audio && !headerWritten && !video.running) {
                audio->running = false;
            }
        }
        buffer = std::string();
        int result = 0;
        if (headerWritten && !budget.exceeded)
            result = WriteMoov(videoNode, audio ? &audioNode : nullptr, description, out, avcConfig,
                               clock);
        if (!out.Flush()) result = 0;
        if (result) return result;
    }
    output.Truncate(movieStart);
    if (budget.exceeded)
        return Fail(failure, "the sample tables place more bytes than the file holds");
    if (!headerWritten)
        return Fail(failure, "no key frame in " + std::to_string(startSecond) + "-" +
                                 std::to_string(endSecond) + " s");
    return Fail(failure, "cannot write the clip", true);
}

}  // namespace

int ExportMP4(MediaFile& sourceFile, int startSecond, const std::filesystem::path& outPath,
              MP4FILE& source, int endSecond, bool withSound, std::uint64_t baseOffset,
              MovieClock clock) {
    if (baseOffset != 0) {
        // The second movie of a two-movie file goes to the end of the output just written
        // for the first one; that output is never the source itself.
        struct stat sourceInfo {};
        struct stat outputInfo {};
        const int sourceFd = sourceFile.Descriptor();
        if (sourceFd >= 0 && ::fstat(sourceFd, &sourceInfo) == 0 &&
            ::stat(outPath.c_str(), &outputInfo) == 0 && sourceInfo.st_dev == outputInfo.st_dev &&
            sourceInfo.st_ino == outputInfo.st_ino) {
            Trace("ExportMP4", __LINE__, "output is the source file itself: %s\n", outPath.c_str());
            return 0;
        }
        auto output = DiskFile::Open(outPath, DiskFile::Mode::kUpdate);
        return output ? AppendMovie(sourceFile, startSecond, *output, source, endSecond, withSound,
                                    baseOffset, clock)
                      : 0;
    }
    AtomicOutput staged;
    if (!staged.Begin(outPath, sourceFile.Descriptor())) {
        Trace("ExportMP4", __LINE__, "cannot write %s\n", staged.error().c_str());
        return 0;
    }
    auto output = DiskFile::Open(staged.temporaryPath(), DiskFile::Mode::kUpdate);
    if (!output ||
        !AppendMovie(sourceFile, startSecond, *output, source, endSecond, withSound, 0, clock))
        return 0;
    output.reset();
    if (!staged.Commit()) {
        Trace("ExportMP4", __LINE__, "cannot write %s\n", staged.error().c_str());
        return 0;
    }
    return 1;
}

RecordingExport ExportMp4Recording(const std::filesystem::path& sourcePath, MP4FILE (&movies)[2],
                                   int from, int to, bool withSound,
                                   const std::filesystem::path& outPath, MovieClock clock) {
    RecordingExport result;
    const int duration = GetDurationSeconds(movies[0]);
    if (duration <= 0 || from < 0 || to < from || from >= duration || to > duration) {
        result.error = "range " + std::to_string(from) + ".." + std::to_string(to) +
                       " s does not lie inside the recording of " + std::to_string(duration) + " s";
        return result;
    }
    if (withSound && from == 0 && to == duration) {
        result.copied = true;
        result.ok = CopyFileAtomically(sourcePath, outPath, &result.error);
        result.outputFailed = !result.ok;
        return result;
    }
    auto source = DiskFile::Open(sourcePath, DiskFile::Mode::kRead);
    if (!source) {
        result.error = "cannot open " + sourcePath.string();
        return result;
    }
    AtomicOutput staged;
    if (!staged.Begin(outPath, source->Descriptor())) {
        result.error = staged.error();
        result.outputFailed = true;
        return result;
    }
    auto output = DiskFile::Open(staged.temporaryPath(), DiskFile::Mode::kUpdate);
    if (!output) {
        result.error = "cannot write " + staged.temporaryPath().string();
        result.outputFailed = true;
        return result;
    }
    AppendFailure failure;
    if (!AppendMovie(*source, from, *output, movies[0], to, withSound, 0, clock, &failure)) {
        result.error = failure.why;
        result.outputFailed = failure.output;
        return result;
    }
    // A file holding a second movie: it is appended, its offsets counted from its own start.
    const MP4FILE& second = movies[1];
    if (second.mdat.pos && second.ftyp.box.pos >= 8 &&
        !AppendMovie(*source, from, *output, movies[1], to, withSound, second.ftyp.box.pos - 8,
                     clock, &failure)) {
        result.error = "the second movie: " + failure.why;
        result.outputFailed = failure.output;
        return result;
    }
    output.reset();
    if (!staged.Commit()) {
        result.error = staged.error();
        result.outputFailed = true;
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace kx

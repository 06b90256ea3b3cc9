/*
 * Registers the info, samples, export and repair commands, and carries out info and samples,
 * handing a file with an AVI path to the AVI routines. For an MP4, both commands open the file
 * with an in-memory repair, so the recording on disk is left as found. info then reports a damaged
 * file as the repair would leave it. samples refuses a damaged file, because the rebuilt tables
 * would not match the bytes it reads. Each command's options live in a shared_ptr captured by its
 * callback, so the parser fills the same object the callback later reads.
 */
#include "cli/MediaCommands.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "cli/AviCommands.h"
#include "cli/ExportCommand.h"
#include "cli/Json.h"
#include "cli/RepairCommand.h"
#include "containers/AviFormat.h"
#include "containers/MediaFile.h"
#include "containers/Mp4File.h"
#include "containers/Mp4Writer.h"
#include "containers/SampleCursor.h"

namespace kx::cli {
namespace {

// The player's sensor buffers: raw GPS data and acceleration data.
constexpr std::size_t kGpsBufferSize = 163848;
constexpr std::size_t kAccBufferSize = 61628;

std::string FourCCText(std::uint32_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        char c = char(code >> (24 - 8 * i));
        text[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

// The format comes from the first sample description only. It is an empty string when stsd holds
// none, so an empty vector is never indexed. sync is the number of stss entries, and samples is
// the stsz count.
Json TrackJson(const TRAKBOX& track) {
    const SampleEntryRecord* entry =
        track.stsd.PSampleEntry.empty() ? nullptr : &track.stsd.PSampleEntry[0];
    return {{"id", std::int64_t(track.tkhd.trackId)},
            {"handler", FourCCText(track.hdlr.handlerType)},
            {"format", entry ? FourCCText(entry->format) : std::string()},
            {"width", int(track.tkhd.width)},
            {"height", int(track.tkhd.height)},
            {"timescale", std::int64_t(track.mdhd.timescale)},
            {"samples", std::int64_t(track.stsz.sampleCount)},
            {"sync", std::int64_t(track.stss.entryCount)}};
}

// Why a file that is not playable cannot be described, naming it.
std::string UnplayableReason(const std::filesystem::path& path, const MP4FILE& mp4) {
    // The error_code overload keeps a missing or unreadable file from throwing. In that case the
    // empty-file check is skipped and the box positions decide the message.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size == 0) return path.string() + ": empty file";
    // Zero positions for all three of ftyp, moov and mdat mean no MP4 structure was found at all.
    // Otherwise some boxes exist but nothing playable could be made of them.
    if (!mp4.ftyp.box.pos && !mp4.moov.moov.pos && !mp4.mdat.pos)
        return path.string() + ": not an MP4 recording";
    return path.string() + ": damaged beyond repair, no playable movie in it";
}

// Shared by info, as a warning after its JSON, and by samples, as a failure. Both point to the
// command that writes the repair into the file.
std::string DamagedMessage(const std::filesystem::path& path) {
    return "damaged: run kxcard repair " + path.string();
}

// An AVI path is sent on by its extension, before any check that the file exists.
int RunInfo(const std::filesystem::path& path) {
    if (IsAviPath(path)) return RunAviInfo(path);
    if (!std::filesystem::is_regular_file(path)) return Failure("no such file: " + path.string());
    // The buffers are attached before OpenMP4 so the open can fill gpsLength and accLength. They
    // are locals and must outlive the reads of those fields in PrintJson below.
    std::vector<std::uint8_t> gps(kGpsBufferSize), acc(kAccBufferSize);
    Mp4FilePair movie;
    MP4FILE& mp4 = movie.files[0];
    mp4.gpsBuffer = gps.data();
    mp4.gpsCapacity = gps.size();
    mp4.accBuffer = acc.data();
    mp4.accCapacity = acc.size();
    // A damaged recording is described as the repair would leave it; the file stays as found.
    const Mp4State state = OpenMP4(path, movie.files, false, RepairMode::kInMemory);
    // Only the unplayable state fails. A damaged file still prints its JSON and exits 0.
    if (state == Mp4State::kUnplayable) return Failure(UnplayableReason(path, mp4));
    Json tracks = Json::array();
    for (const auto& track : mp4.moov.trak)
        if (track) tracks.push_back(TrackJson(*track));
    PrintJson({{"playable", state == Mp4State::kPlayable},
               {"damaged", state == Mp4State::kDamaged},
               {"newFormat", mp4.newFormat ? 1 : 0},
               {"duration", GetDurationSeconds(mp4)},
               {"sttm", std::int64_t(mp4.sttm.startTime)},
               {"model", std::string(mp4.kvnm.name, strnlen(mp4.kvnm.name, kKvnmNameCapacity))},
               {"cprt", std::string(mp4.cprt.text, strnlen(mp4.cprt.text, kCprtTextCapacity))},
               {"kvnmVersion", int(mp4.kvnm.version)},
               {"gpsLength", int(mp4.gpsLength)},
               {"accLength", int(mp4.accLength)},
               {"tracks", tracks}});
    // The warning goes to standard error after the JSON, so stdout holds only the object while the
    // exit status stays 0.
    if (state == Mp4State::kDamaged)
        std::fprintf(stderr, "kxcard: %s\n", DamagedMessage(path).c_str());
    return 0;
}

struct SamplesOptions {
    std::string file;
    // Empty means --track was not given. 0 is a real id here, since the accepted range starts at
    // 0.
    std::optional<std::uint32_t> track;
};

// --track is rejected for AVI and required for MP4. The check is made before the file is opened.
int RunSamples(const SamplesOptions& options) {
    const std::filesystem::path path = options.file;
    if (IsAviPath(path)) {
        if (options.track) return UsageError("--track is for MP4 recordings");
        return RunAviSamples(path);
    }
    if (!options.track) return UsageError("samples of an MP4 recording need --track N");
    const std::uint32_t trackId = *options.track;
    Mp4FilePair movie;
    const Mp4State state = OpenMP4(path, movie.files, false, RepairMode::kInMemory);
    // The tables of a repair in memory are not in the file: the samples are listed once the
    // file itself is mended.
    if (state == Mp4State::kDamaged) return Failure(DamagedMessage(path));
    // Any state other than playable or damaged, such as unplayable, ends here without opening the
    // file for reading.
    if (state != Mp4State::kPlayable) return Failure("not a playable MP4: " + path.string());
    const TRAKBOX* track = nullptr;
    // The loop does not stop at a match, so when several tracks share the id, the last one wins.
    for (const auto& candidate : movie.files[0].moov.trak)
        if (candidate && candidate->tkhd.trackId == trackId) track = candidate.get();
    if (!track) return Failure("no track " + std::to_string(trackId));
    auto file = DiskFile::Open(path, DiskFile::Mode::kRead);
    if (!file) return Failure("cannot open " + path.string());
    // The cursor starts zeroed, and NextSample advances it one sample per call. Samples must
    // therefore be read in order from the first, and sampleCount bounds the loop.
    SampleCursor cursor{};
    std::string out;
    for (std::uint32_t i = 0; i < track->stsz.sampleCount; ++i) {
        SampleInfo sample;
        // Lines already collected are printed before the failure, so the output holds every sample
        // up to the failing one. i + 1 gives that sample's 1-based number.
        if (!NextSample(cursor, sample, *file, *track, movie.files[0].moov.mvhd)) {
            std::fputs(out.c_str(), stdout);
            return Failure("sample table read failed at sample " + std::to_string(i + 1));
        }
        out += JsonText({{"n", std::int64_t(sample.number)},
                         {"time", std::int64_t(sample.time)},
                         {"offset", std::int64_t(sample.offset)},
                         {"size", std::int64_t(sample.size)}});
        out += '\n';
        // Output is flushed once the buffer passes 65536 bytes. This bounds memory on long tracks
        // without making one write per line.
        if (out.size() > (1 << 16)) {
            std::fputs(out.c_str(), stdout);
            out.clear();
        }
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

}  // namespace

void AddMediaCommands(CommandLine& line) {
    auto info = std::make_shared<std::string>();
    CLI::App* command =
        line.Add(line.root(), "info",
                 "Describe an MP4 or AVI recording (a damaged MP4 as a repair would leave it, "
                 "without writing it)",
                 [info] { return RunInfo(*info); });
    command->add_option("FILE", *info, "the recording (.mp4 or .avi)")->required();

    auto samples = std::make_shared<SamplesOptions>();
    command = line.Add(line.root(), "samples",
                       "List the samples of an MP4 track (--track N, needed for MP4) or the AVI "
                       "index",
                       [samples] { return RunSamples(*samples); });
    command->add_option("FILE", samples->file, "the recording (.mp4 or .avi)")->required();
    // The range 0..UINT32_MAX covers every possible track id.
    AddWhole(*command, "--track", samples->track, std::uint32_t{0},
             std::numeric_limits<std::uint32_t>::max(),
             "the MP4 track's id (needed for an MP4; see info's tracks)");

    AddRepairCommand(line);

    auto exported = std::make_shared<ExportOptions>();
    command = line.Add(line.root(), "export",
                       "Copy a time range of a recording into OUT (AVI with two cameras: the rear "
                       "clip beside it, _F_ made _R_ or _R added)",
                       [exported] { return RunExport(*exported); });
    command->add_option("SRC", exported->source, "the recording (.mp4 or .avi)")->required();
    command->add_option("OUT", exported->output, "the file written")->required();
    // from and to are optionals bounded by kMaxExportSeconds. RunExport can then tell a given 0
    // from an omitted value.
    AddWhole(*command, "--from", exported->from, 0, kMaxExportSeconds,
             "the first second (needed for MP4; AVI: 0)");
    AddWhole(*command, "--to", exported->to, 0, kMaxExportSeconds,
             "the second the range ends (needed for MP4; AVI: the end)");
    command->add_flag("--no-sound", exported->noSound, "leave the sound out");
    command->add_flag("--front", exported->front, "AVI: the front camera only");
    command->add_flag("--rear", exported->rear, "AVI: the rear camera only");
    command->add_flag("--gpx", exported->gpsTrack,
                      "write the range's GPS track beside OUT (its name with .gpx)");
    command->add_flag("--overwrite", exported->overwrite,
                      "replace existing outputs (never a recording of the card read)");
}

}  // namespace kx::cli

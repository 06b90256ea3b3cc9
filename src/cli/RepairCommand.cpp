/*
 * Mends a recording in place and prints one JSON object of what changed. An MP4 is first opened
 * with an in-memory repair to learn its state. Only a damaged one is opened again with the repair
 * written into the file, with its file and mdat lengths measured before and after. An AVI goes
 * through ValidAVI, whose info says whether the index was rebuilt and whether it could be written.
 * A file already playable prints repaired false and exits 0.
 */
#include "cli/RepairCommand.h"

#include <filesystem>
#include <memory>
#include <string>

#include "cli/AviCommands.h"
#include "cli/Json.h"
#include "containers/AviReader.h"
#include "containers/MediaFile.h"
#include "containers/Mp4File.h"
#include "platform/ByteOrder.h"

namespace kx::cli {
namespace {

// The kvnm version the repair writes into the model name box.
constexpr int kKvnmVersionRepaired = 2;

// The top-level boxes as the file holds them now, without any repair.
struct Layout {
    std::uint64_t fileLength = 0;
    std::uint64_t mdatLength = 0;
};

// Parses the boxes without any repair. A file that cannot be opened gives 0 for both lengths, and
// an mdat not found leaves whatever ParseMP4 stored.
Layout LayoutOf(const std::filesystem::path& path) {
    Layout layout;
    auto file = DiskFile::Open(path, DiskFile::Mode::kRead);
    if (!file) return layout;
    layout.fileLength = file->Size();
    Mp4FilePair movie;
    ParseMP4(*file, movie.files, false);
    layout.mdatLength = movie.files[0].mdat.size;
    return layout;
}

// Every non-video track writes soundSamples, so when several tracks share a kind, the last one's
// count is kept.
Json SampleCounts(const MP4FILE& mp4) {
    Json counts = Json::object();
    for (const auto& track : mp4.moov.trak) {
        if (!track) continue;
        const bool video = track->hdlr.handlerType == FourCC("vide");
        counts[video ? "videoSamples" : "soundSamples"] = std::int64_t{track->stsz.sampleCount};
    }
    return counts;
}

int RepairMp4(const std::filesystem::path& path) {
    Mp4FilePair check;
    const Mp4State found = OpenMP4(path, check.files, false, RepairMode::kInMemory);
    if (found == Mp4State::kPlayable) {
        PrintJson({{"file", path.string()}, {"repaired", false}, {"changes", Json::object()}});
        return 0;
    }
    if (found != Mp4State::kDamaged)
        return Failure(path.string() + ": not a recording a repair can make playable");

    // Measured between the two opens, so it describes the file before the in-file repair touched
    // it.
    const Layout before = LayoutOf(path);
    Mp4FilePair movie;
    // Any result but kRepaired, such as a file that cannot be written, fails here after the check
    // open.
    if (OpenMP4(path, movie.files, false, RepairMode::kInFile) != Mp4State::kRepaired)
        return Failure(path.string() + ": the repair could not be written (is it read-only?)");
    const Layout after = LayoutOf(path);
    const MP4FILE& mp4 = movie.files[0];
    Json changes = SampleCounts(mp4);
    changes["fileLength"] = {before.fileLength, after.fileLength};
    changes["mdatLength"] = {before.mdatLength, after.mdatLength};
    // An MP4 box begins with an 8-byte size-and-type header, and at is reported as moov.pos less
    // those 8 bytes.
    changes["moov"] = {{"at", std::int64_t{mp4.moov.moov.pos} - 8},
                       {"length", std::int64_t{mp4.moov.moov.size}}};
    // True only when the repair left the kvnm version at kKvnmVersionRepaired.
    changes["modelMarkedRepaired"] = mp4.kvnm.version == kKvnmVersionRepaired;
    PrintJson({{"file", path.string()},
               {"repaired", true},
               {"duration", GetDurationSeconds(mp4)},
               {"changes", changes}});
    return 0;
}

// Only a ValidAVI result of 1 counts as a usable recording.
int RepairAvi(const std::filesystem::path& path) {
    AVIFILEINFO info;
    if (ValidAVI(path, info) != 1)
        return Failure(path.string() + ": not a recording a repair can make playable");
    // The index was rebuilt, but only in memory: the file could not be opened for writing.
    if (info.damaged) return Failure(path.string() + ": cannot write the rebuilt index into it");
    Json changes = Json::object();
    // indexEntries is present only when the index was rebuilt and written; otherwise changes stays
    // an empty object.
    if (info.repaired) changes["indexEntries"] = std::int64_t{info.indexCount};
    PrintJson({{"file", path.string()}, {"repaired", info.repaired}, {"changes", changes}});
    return 0;
}

int RunRepair(const std::filesystem::path& path) {
    if (!std::filesystem::is_regular_file(path)) return Failure("no such file: " + path.string());
    // The extension alone picks the repair.
    return IsAviPath(path) ? RepairAvi(path) : RepairMp4(path);
}

}  // namespace

void AddRepairCommand(CommandLine& line) {
    auto file = std::make_shared<std::string>();
    CLI::App* command = line.Add(
        line.root(), "repair",
        "Mend a damaged recording in place and print what changed (info, samples and export "
        "never write the recording they read)",
        [file] { return RunRepair(*file); });
    command->add_option("FILE", *file, "the recording (.mp4 or .avi)")->required();
}

}  // namespace kx::cli

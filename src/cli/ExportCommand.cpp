/*
 * Runs kxcard export. RunExport first checks the options against the kind of source: IsAviPath
 * decides whether it is an AVI recording, and an MP4 source has rules of its own. It then opens an
 * ExportSource, fills an ExportRequest and passes it to RunExportJob. Report turns the job's
 * result into one JSON line on success, or into a failure status with a message. The MP4 range
 * rules are checked before the source is opened, so a usage error never reads the file.
 */
#include "cli/ExportCommand.h"

#include "cli/Json.h"
#include "containers/AviFormat.h"
#include "player/ExportJob.h"

namespace kx::cli {
namespace {

ExportCameras ChosenCameras(const ExportOptions& options) {
    // Both flags set, or neither set, means both cameras. For example, --front alone gives kFront
    // and --rear alone gives kRear.
    if (options.front == options.rear) return ExportCameras::kBoth;
    return options.front ? ExportCameras::kFront : ExportCameras::kRear;
}

Json OutputList(const ExportResult& result) {
    Json outputs = Json::array();
    for (const auto& path : result.outputs) outputs.push_back(path.string());
    return outputs;
}

int Report(const ExportResult& result, bool avi, bool gpsTrack) {
    switch (result.status) {
        case ExportStatus::kDone:
            break;
        case ExportStatus::kRefused: {
            const bool exists = result.problem == ExportProblem::kOutputExists;
            return Failure("export refused: " + result.error +
                           (exists ? " (--overwrite replaces it)" : ""));
        }
        case ExportStatus::kCancelled:
        case ExportStatus::kFailed:
            return Failure("export failed: " + result.error);
    }
    // The method is "avi" for an AVI source. Otherwise it is "copy" when the job copied the data
    // and "writer" when it did not.
    Json answer = {{"ok", true}, {"method", avi ? "avi" : result.copied ? "copy" : "writer"}};
    if (avi) answer["outputs"] = OutputList(result);
    if (gpsTrack) {
        const bool written = result.trackResult.status == SegmentGpxStatus::kWritten;
        answer["track"] = written ? result.track.string() : std::string();
    }
    PrintJson(answer);
    // When the track fails, the answer line is still printed first and only then the failure
    // status is returned, so the outputs that were written are still reported.
    if (result.trackResult.status == SegmentGpxStatus::kFailed)
        return Failure("export failed: " + result.error);
    return 0;
}

}  // namespace

int RunExport(const ExportOptions& options) {
    const bool avi = IsAviPath(options.source);
    if (!avi) {
        if (options.front || options.rear)
            return UsageError("--front and --rear are for AVI recordings");
        if (!options.from || !options.to)
            return UsageError("an MP4 export needs --from S and --to E");
        if (*options.to < *options.from) return UsageError("the range ends before it starts");
    }
    ExportSource source(options.source, avi);
    if (!source.readable())
        return Failure(avi                ? "not a readable AVI recording: " + options.source
                       : source.damaged() ? "damaged: run kxcard repair " + options.source
                                          : "not a playable MP4: " + options.source);

    ExportRequest request;
    request.fromSecond = options.from.value_or(0);
    // Without --to the range runs to the end of the source. An MP4 export has already been
    // required to give both ends, so these defaults only take effect for AVI.
    request.toSecond = options.to.value_or(source.durationSeconds());
    request.cameras = ChosenCameras(options);
    request.withSound = !options.noSound;
    request.output = options.output;
    request.gpsTrack = options.gpsTrack;
    request.replaceExisting = options.overwrite;
    return Report(RunExportJob(source, request), avi, options.gpsTrack);
}

}  // namespace kx::cli

/*
 * Maps an export problem to the language-table key that names it, then builds the message-box text
 * from that key. Most problems get the general unknown-error line with their own message below it.
 * An out-of-range request or a missing track gets its own text alone.
 */
#include "ui/export/ExportProblemText.h"

#include "base/LanguageTable.h"
#include "ui/skin/SkinPaint.h"

namespace kx {

// Some problems share a key: source-is-output and output-is-recording show one text, and
// output-exists and output-failed show another. kNone and kCancelled break out of the switch to
// nullptr because there is nothing to name.
const char* ExportProblemKey(ExportProblem problem) {
    switch (problem) {
        case ExportProblem::kSourceUnreadable:
            return "export_source_unreadable";
        case ExportProblem::kRangeOutside:
            return "error_invalid_parameter";
        case ExportProblem::kClipsCollide:
            return "export_clips_collide";
        case ExportProblem::kOutputIsSource:
        case ExportProblem::kOutputIsRecording:
            return "export_output_is_recording";
        case ExportProblem::kSourceFailed:
            return "export_source_failed";
        case ExportProblem::kOutputExists:
        case ExportProblem::kOutputFailed:
            return "export_output_failed";
        case ExportProblem::kTrackFailed:
            return "export_track_failed";
        case ExportProblem::kNone:
        case ExportProblem::kCancelled:
            break;
    }
    return nullptr;
}

QString ExportFailureText(ExportProblem problem) {
    const char* key = ExportProblemKey(problem);
    // The range's own text stands alone: it already says what to change.
    if (problem == ExportProblem::kRangeOutside) return skin::LanguageText(key, kSectionTooltip);
    // The clips were saved; only the track is missing.
    if (problem == ExportProblem::kTrackFailed) return skin::LanguageText(key, kSectionMessage);
    // Only kNone and kCancelled reach here without a key, so they get the general line alone;
    // every other problem gets its message on the line after it.
    const QString general = skin::LanguageText("unknown_error", kSectionTooltip);
    return key ? general + QLatin1Char('\n') + skin::LanguageText(key, kSectionMessage) : general;
}

}  // namespace kx

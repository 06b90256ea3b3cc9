/*
 * Picks the index source by file kind: AVI by its path, otherwise by what Mp4Kind finds.
 */
#include "player/SourceChoice.h"

#include "containers/AviFormat.h"
#include "containers/Mp4File.h"
#include "player/AviSource.h"
#include "player/FfmpegSource.h"
#include "player/Mp4RecordSource.h"

namespace kx {

std::unique_ptr<IndexSource> MakeIndexSource(const std::filesystem::path& front,
                                             const std::filesystem::path& rear, bool showRear) {
    if (IsAviPath(front)) return std::make_unique<AviSource>(front, showRear);
    Mp4Layout layout;
    switch (Mp4Kind(front, layout)) {
        case 1:
            // The rear path is passed only when the rear picture is wanted; otherwise an empty
            // path goes in.
            return std::make_unique<Mp4RecordSource>(
                front, showRear ? rear : std::filesystem::path{}, std::move(layout));
        case 2:
            return std::make_unique<FfmpegSource>(front);
        // Any other kind cannot be played, and the caller gets null.
        default:
            return nullptr;
    }
}

}  // namespace kx

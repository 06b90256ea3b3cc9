#include "player/PictureScale.h"

namespace kx {

bool ScalePicture(SwsContext& scaler, const AVFrame& source, std::uint8_t* const planes[],
                  const int strides[]) {
    if (source.height <= 0) return false;
    // The height of the picture written, or a negative error code.
    const int written =
        sws_scale(&scaler, source.data, source.linesize, 0, source.height, planes, strides);
    return written > 0;
}

}  // namespace kx

#pragma once
// One whole picture through a scaler (layout conversion at the same size).
#include <cstdint>

#include "player/FfmpegHandles.h"

namespace kx {

// Converts the whole of source into the planes and strides of the target layout the scaler
// was made for. False when the scaler refuses it (missing planes, a picture of another size
// or layout): the target then holds nothing usable.
bool ScalePicture(SwsContext& scaler, const AVFrame& source, std::uint8_t* const planes[],
                  const int strides[]);

}  // namespace kx

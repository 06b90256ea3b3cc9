#pragma once
// The time-zone list of the settings page: the camera's zones with their texts.
#include <QString>

#include "camera/CameraTimeZones.h"

namespace kx {

// The list index of a stored zone; -1 when it is not in the table.
int TimeZoneIndex(int value);
// " %+2d:%02d" of value / 100 and |value % 100| (" -9:30", " +9:00").
QString TimeZoneText(int value);

}  // namespace kx

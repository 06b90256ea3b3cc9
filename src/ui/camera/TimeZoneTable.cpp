/*
 * Looks up a stored zone's position in kTimeZones and formats a zone as hours and minutes.
 */
#include "ui/camera/TimeZoneTable.h"

#include <cstdio>
#include <cstdlib>

namespace kx {

int TimeZoneIndex(int value) {
    for (std::size_t i = 0; i < kTimeZones.size(); ++i)
        if (kTimeZones[i] == value) return static_cast<int>(i);
    return -1;
}

QString TimeZoneText(int value) {
    char text[16];
    // -930 gives -9 and 30, so the text is " -9:30".
    std::snprintf(text, sizeof text, " %+2d:%02d", value / 100, std::abs(value % 100));
    return QString::fromLatin1(text);
}

}  // namespace kx

/*
 * Formats GPS values for display. Speeds are converted from knots to whole km/h by cutting towards
 * zero. Coordinates in NMEA ddmm.mmmm form are split into signed degrees, minutes and the
 * fractional part of the minutes times 60.
 */
#include "ui/map/GpsTexts.h"

#include <cmath>
#include <cstdlib>

namespace kx {

int WholeKmh(double knots) {
    return static_cast<int>(knots * kKmhPerKnot);
}

QString InfoSpeedText(double knots) {
    const int kmh = WholeKmh(knots);
    // Example: 5 knots gives 9.26, cut to 9 and shown as "009 km/h ". A positive speed under about
    // 0.54 knots cuts to 0 and falls through to the zero text.
    if (knots > 0 && kmh > 0) return QString::asprintf("%03d %s ", kmh, kSpeedUnit);
    return QString::asprintf("000 %s ", kSpeedUnit);
}

QString CoordinateText(double nmea, char hemisphere) {
    if (!std::isfinite(nmea)) nmea = 0;
    // Example: -3712.5 gives whole -3712, so degrees -37, minutes 12 and seconds 0.5 * 60 =
    // 30.0000.
    const double whole = std::trunc(nmea);
    const long long integer = static_cast<long long>(whole);
    const long long degrees = integer / 100;  // keeps the sign
    const long long minutes = std::llabs(integer) % 100;
    const double seconds = std::fabs(nmea - whole) * 60.0;
    return QString::asprintf("%lld\u00b0 %lld\u2019 %.4f %c ", degrees, minutes, seconds,
                             hemisphere ? hemisphere : ' ');
}

QString EmptyLatitudeText() {
    return QString::fromUtf8(" 0\u00b0 0\u2019   0 N ");
}
QString EmptyLongitudeText() {
    return QString::fromUtf8(" 0\u00b0 0\u2019   0 E ");
}

QString MapSpeedText(double knots, bool parked, const QString& parkedText) {
    if (parked) return parkedText;
    if (knots < 0) return QString::asprintf("--- %s", kSpeedUnit);
    return QString::asprintf("%d %s", WholeKmh(knots), kSpeedUnit);
}

long long MarkerGridValue(double degrees) {
    // Coordinates lie within +-180; anything else is damaged data and must not overflow.
    if (!std::isfinite(degrees) || std::fabs(degrees) > 1e9) return 0;
    return static_cast<long long>(degrees * 10000.0);
}

}  // namespace kx

#pragma once
// The texts of the GPS panels: speeds in km/h, coordinates in degrees, minutes and seconds,
// and the rule that decides whether the car marker moved.
#include <QString>

namespace kx {

struct GPS_NODE;

inline constexpr double kKmhPerKnot = 1.852;
// The unit table; the viewer always shows the first entry.
inline constexpr const char* kSpeedUnits[] = {"km/h", "MPH"};
inline constexpr const char* kSpeedUnit = kSpeedUnits[0];

// Whole km/h of a speed in knots (cut towards zero).
int WholeKmh(double knots);

// The information panel's speed value: "%03d km/h " above 0, else "000 km/h ".
QString InfoSpeedText(double knots);
// A coordinate in NMEA form (ddmm.mmmm, negative for S and W) as "%d° %d’ %.4f %c ".
QString CoordinateText(double nmea, char hemisphere);
// The coordinate texts without a fix.
QString EmptyLatitudeText();
QString EmptyLongitudeText();

// The map label: parkedText for a parked sample, "--- km/h" for an unknown (negative) speed,
// else "%d km/h".
QString MapSpeedText(double knots, bool parked, const QString& parkedText);

// A position in degrees as the marker compares it: times 10000, cut to a whole number.
long long MarkerGridValue(double degrees);

}  // namespace kx

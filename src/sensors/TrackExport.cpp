/*
 * Turns a GPS track into time-ordered points and renders them as GPX, KML or CSV text. TrackPoints
 * walks the linked list of fixes, converts each fix to degrees and stable-sorts the points by key.
 * Each writer then takes those points with a yyyymmdd date and turns every key into a local ISO
 * 8601 time through LocalTimeText. GPX and KML skip points that fail ValidCoordinates, while CSV
 * writes every point. Names pass through XmlText and the CSV time through CsvField, so their text
 * cannot break the markup or the columns.
 */
#include "sensors/TrackExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/LocaleFreeNumbers.h"
#include "platform/Utf8Text.h"

namespace kx {
namespace {

// NaN and infinities fail isfinite; the bounds are inclusive, so latitude ±90 and longitude ±180
// pass.
bool ValidCoordinates(const TrackPoint& point) {
    return std::isfinite(point.latitude) && std::isfinite(point.longitude) &&
           std::abs(point.latitude) <= 90 && std::abs(point.longitude) <= 180;
}

// GPX longitudes lie in [-180, 180).
double GpxLongitude(double longitude) {
    // 180 and -180 are the same meridian, so only 180 itself is moved.
    return longitude == 180 ? -180 : longitude;
}

// Text for XML character data and attributes: markup characters escaped, control characters
// dropped, each byte that does not belong to a well-formed UTF-8 character replaced by '?'.
std::string XmlText(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8CharacterLength(text.substr(at));
        // A byte that starts no well-formed character yields one '?' and the scan resumes at the
        // very next byte, so a broken sequence never swallows the text after it.
        if (length == 0) {
            out += '?';
            ++at;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[at]);
        // Every markup character is a single byte, so a multi-byte character is copied whole.
        if (length > 1) {
            out.append(text.substr(at, length));
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            out += "&quot;";
        } else if (c == '\'') {
            out += "&apos;";
        } else if (c >= 0x20 || c == '\t') {
            out += static_cast<char>(c);
        }
        at += length;
    }
    return out;
}

std::string CsvField(std::string_view text) {
    // Quotes only when a comma, quote, CR or LF is present; inside, each quote is doubled, so
    // a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::vector<TrackPoint> TrackPoints(const GpsTrack& track) {
    std::vector<TrackPoint> points;
    points.reserve(track.size());
    for (const GPS_NODE* fix = track.head(); fix; fix = fix->next) {
        GpsDegrees degrees = GpsToDegree(*fix);
        points.push_back({fix->time, degrees.latitude, degrees.longitude, fix->speed});
    }
    // Stable, so fixes with equal keys keep their list order.
    std::stable_sort(points.begin(), points.end(),
                     [](const TrackPoint& a, const TrackPoint& b) { return a.key < b.key; });
    return points;
}

std::string LocalTimeText(int yyyymmdd, std::int32_t key) {
    // Keys count hundredths of a second: 360000 per hour, 6000 per minute, 100 per second.
    std::int32_t days = key / kKeysPerDay;
    std::int32_t inDay = key % kKeysPerDay;
    // Division truncates toward zero, so a negative key leaves a negative remainder; borrowing one
    // day puts the time inside the previous day instead of giving negative hours.
    if (inDay < 0) {
        inDay += kKeysPerDay;
        --days;
    }
    std::tm local{};
    local.tm_year = yyyymmdd / 10000 - 1900;
    local.tm_mon = yyyymmdd / 100 % 100 - 1;
    // The day may run past the month, as 31 plus one day; mktime normalises that to the first of
    // the next month, adjusting month and year with it.
    local.tm_mday = yyyymmdd % 100 + days;
    local.tm_hour = inDay / 360000;
    local.tm_min = inDay / 6000 % 60;
    local.tm_sec = inDay / 100 % 60;
    // -1 lets mktime decide whether daylight saving applies at that local time; it then fills
    // tm_gmtoff, the offset east of UTC in seconds.
    local.tm_isdst = -1;
    int centiseconds = inDay % 100;
    std::mktime(&local);
    long offsetMinutes = local.tm_gmtoff / 60;
    // An offset of -12600 s gives -210 minutes, written as -03:30.
    char sign = offsetMinutes < 0 ? '-' : '+';
    offsetMinutes = std::labs(offsetMinutes);
    char text[64];
    int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // A fraction appears only when nonzero: 5 hundredths gives .05.
    if (centiseconds != 0 && length > 0)
        length += std::snprintf(text + length, sizeof text - length, ".%02d", centiseconds);
    if (length > 0)
        std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld", sign,
                      offsetMinutes / 60, offsetMinutes % 60);
    return text;
}

std::string TrackToGpx(const std::vector<TrackPoint>& points, int yyyymmdd, std::string_view name) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"KX-TMQ4_Viewer\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
        "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
    out += "  <metadata>\n    <name>" + XmlText(name) + "</name>\n  </metadata>\n";
    out += "  <trk>\n    <name>" + XmlText(name) + "</name>\n    <trkseg>\n";
    // One segment holds every valid point; speed is kept in knots and shown in km/h with one
    // decimal.
    for (const TrackPoint& point : points) {
        if (!ValidCoordinates(point)) continue;
        out += "      <trkpt lat=\"" + FixedText(point.latitude, 7) + "\" lon=\"" +
               FixedText(GpxLongitude(point.longitude), 7) + "\">\n";
        out += "        <time>" + LocalTimeText(yyyymmdd, point.key) + "</time>\n";
        out += "        <desc>" + FixedText(point.speedKnots * kKilometresPerNauticalMile, 1) +
               " km/h</desc>\n";
        out += "      </trkpt>\n";
    }
    out += "    </trkseg>\n  </trk>\n</gpx>\n";
    return out;
}

std::string TrackToKml(const std::vector<TrackPoint>& points, int yyyymmdd, std::string_view name) {
    std::vector<const TrackPoint*> valid;
    for (const TrackPoint& point : points)
        if (ValidCoordinates(point)) valid.push_back(&point);
    auto coordinates = [](const TrackPoint& point) {
        // KML puts longitude first and a zero altitude third; unlike GPX, longitude 180 is written
        // as it is.
        return FixedText(point.longitude, 7) + "," + FixedText(point.latitude, 7) + ",0";
    };
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n  <Document>\n";
    out += "    <name>" + XmlText(name) + "</name>\n";
    // A line needs two points, so with fewer only the folder of single fixes is written.
    if (valid.size() >= 2) {
        out += "    <Placemark>\n      <name>" + XmlText(name) +
               "</name>\n      <LineString>\n        <tessellate>1</tessellate>\n"
               "        <coordinates>";
        for (std::size_t i = 0; i < valid.size(); ++i)
            out += (i ? " " : "") + coordinates(*valid[i]);
        out += "</coordinates>\n      </LineString>\n    </Placemark>\n";
    }
    out += "    <Folder>\n      <name>fixes</name>\n";
    for (const TrackPoint* point : valid) {
        // Computed once per point and used both as the placemark name and as its time stamp.
        std::string when = LocalTimeText(yyyymmdd, point->key);
        out += "      <Placemark>\n        <name>" + when + "</name>\n";
        out += "        <description>" +
               FixedText(point->speedKnots * kKilometresPerNauticalMile, 1) +
               " km/h</description>\n";
        out += "        <TimeStamp><when>" + when + "</when></TimeStamp>\n";
        out += "        <Point><coordinates>" + coordinates(*point) +
               "</coordinates></Point>\n      </Placemark>\n";
    }
    out += "    </Folder>\n  </Document>\n</kml>\n";
    return out;
}

std::string TrackToCsv(const std::vector<TrackPoint>& points, int yyyymmdd) {
    // Every point is written, valid or not, with CRLF line ends; only the time goes through
    // CsvField, since the other fields come from FixedText.
    std::string out = "time,latitude,longitude,speed_knots,speed_kmh\r\n";
    for (const TrackPoint& point : points) {
        out += CsvField(LocalTimeText(yyyymmdd, point.key)) + "," + FixedText(point.latitude, 7) +
               "," + FixedText(point.longitude, 7) + "," + FixedText(point.speedKnots, 3) + "," +
               FixedText(point.speedKnots * kKilometresPerNauticalMile, 3) + "\r\n";
    }
    return out;
}

}  // namespace kx

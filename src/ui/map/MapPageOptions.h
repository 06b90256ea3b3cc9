#pragma once
// What the map page needs from the viewer: where its tiles come from, how its requests name
// the viewer, and the scale of the display.
#include <QString>
#include <QUrl>

namespace kx {

class ViewerSettings;

// The [setup] key of setup.ini that holds the tile URL template.
inline constexpr const char* kMapTileUrlKey = "map_tile_url";
// OpenStreetMap's standard tiles; a local http server or a file:// folder of {z}/{x}/{y}.png
// tiles works the same.
inline constexpr const char* kDefaultTileUrl = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
// The value that turns the map off: no map page and no web engine, no requests for tiles.
inline constexpr const char* kMapOffValue = "none";
// The tile licence asks for this on the map.
inline constexpr const char* kMapAttribution =
    "\u00a9 <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> contributors";

struct MapPageOptions {
    QString tileUrl = QString::fromUtf8(kDefaultTileUrl);
    bool mapOn = true;
    // Off because the settings ask for it ("none"), not for want of OpenGL: the panel says so.
    bool offBySetting = false;
    QString versionText = QStringLiteral("1.00");
    int scale = 1;

    // The tile URL of the settings (the default when the key is empty; the map off for
    // "none").
    static MapPageOptions FromSettings(const ViewerSettings& settings, int scale);
};

// The User-Agent of the map's requests: the viewer's name and version first.
QString MapUserAgent(const QString& versionText, const QString& engineAgent);

// The URL of one tile of a template ({s} becomes "a", {r} nothing).
QUrl TileUrl(const QString& tileTemplate, int z, int x, int y);

}  // namespace kx

/*
 * Builds the map page's options from the settings, and provides helpers that expand a tile
 * template and name the viewer in requests.
 */
#include "ui/map/MapPageOptions.h"

#include "base/ViewerSettings.h"

namespace kx {

MapPageOptions MapPageOptions::FromSettings(const ViewerSettings& settings, int scale) {
    MapPageOptions options;
    const QString url =
        QString::fromStdString(settings.ReadString(kMapTileUrlKey, kDefaultTileUrl));
    // " None " also turns the map off, since the value is trimmed and compared without case; the
    // tile URL then keeps its default.
    if (url.trimmed().compare(QLatin1String(kMapOffValue), Qt::CaseInsensitive) == 0) {
        options.mapOn = false;
        options.offBySetting = true;
    } else if (!url.isEmpty()) {
        options.tileUrl = url;
    }
    options.versionText = QString::fromStdString(settings.versionText());
    options.scale = scale;
    return options;
}

QString MapUserAgent(const QString& versionText, const QString& engineAgent) {
    QString agent = QStringLiteral("KX-TMQ4_Viewer/%1").arg(versionText);
    return engineAgent.isEmpty() ? agent : agent + u' ' + engineAgent;
}

QUrl TileUrl(const QString& tileTemplate, int z, int x, int y) {
    QString url = tileTemplate;
    url.replace(QStringLiteral("{s}"), QStringLiteral("a"))
        .replace(QStringLiteral("{r}"), QString())
        .replace(QStringLiteral("{z}"), QString::number(z))
        .replace(QStringLiteral("{x}"), QString::number(x))
        .replace(QStringLiteral("{y}"), QString::number(y));
    return QUrl(url);
}

}  // namespace kx

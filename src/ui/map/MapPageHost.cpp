/*
 * Serves the map page's settings and turns the page's calls into events. Each Q_INVOKABLE method
 * goes through Raise, which emits pageEvent with its code and posts the map event to the current
 * receiver. Car and zone icons are encoded once, at construction, as PNG data URLs at the given
 * scale.
 */
#include "ui/map/MapPageHost.h"

#include <QBuffer>

#include "platform/qt/PostMsg.h"
#include "ui/map/MapPageOptions.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinIndex.h"

namespace kx {
namespace {

QString PngDataUrl(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

}  // namespace

MapPageHost::MapPageHost(const QString& tileUrl, int scale, QObject* parent)
    : QObject(parent), tileUrl_(tileUrl), attribution_(QString::fromUtf8(kMapAttribution)) {
    for (int i = 0; i < skin::kMapCarIconCount; ++i)
        carIcons_.append(PngDataUrl(skin::MapCarIcon(i, scale)));
    for (int i = 0; i < skin::kMapZoneIconCount; ++i)
        zoneIcons_.append(PngDataUrl(skin::MapZoneIcon(i, scale)));
}

void MapPageHost::Raise(MapEventCode code, std::intptr_t lParam) {
    emit pageEvent(static_cast<int>(code));
    postMsg(receiver_.data(), Msg::MapEvent, static_cast<std::intptr_t>(code), lParam);
}

void MapPageHost::LoadComplete() {
    Raise(MapEventCode::Loaded, 0);
}

void MapPageHost::Changed() {
    Raise(MapEventCode::Changed, 0);
}

void MapPageHost::MarkDBClick(int x, int y, double swLat, double swLng, double neLat,
                              double neLng) {
    click_ = MarkDBClickData{x, y, {swLat, swLng, neLat, neLng}};
    // lParam carries the address of the click_ member, so a reader sees only the latest
    // double-click; the next one overwrites it.
    Raise(MapEventCode::MarkerDoubleClicked, reinterpret_cast<std::intptr_t>(&click_));
}

}  // namespace kx

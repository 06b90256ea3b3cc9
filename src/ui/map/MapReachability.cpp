/*
 * Decides once, at construction, whether the tile source answers. A file template is checked at
 * once, by whether the folder before its first brace exists. Any other template must be http or
 * https. In that case one HEAD request for tile 0/0/0 is sent, and its finish sets the state,
 * which stays Pending until then.
 */
#include "ui/map/MapReachability.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "ui/map/MapPageOptions.h"

namespace kx {
namespace {

// Longer than the map's 1.2 s of patience: a late answer is simply not waited for.
constexpr int kProbeTimeoutMs = 5000;

}  // namespace

MapReachability::MapReachability(const QString& tileTemplate, const QString& userAgent,
                                 QObject* parent)
    : QObject(parent) {
    const QUrl url = TileUrl(tileTemplate, 0, 0, 0);
    if (url.isLocalFile()) {
        // A folder of tiles: reachable when its first level is there.
        const QString path = url.toLocalFile();
        const qsizetype cut = tileTemplate.indexOf(u'{');
        const QString folder = cut < 0 ? path : QUrl(tileTemplate.left(cut)).toLocalFile();
        state_ = QFileInfo(folder).exists() ? State::Reachable : State::Unreachable;
        return;
    }
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        state_ = State::Unreachable;
        return;
    }
    network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    request.setTransferTimeout(kProbeTimeoutMs);
    QNetworkReply* reply = network_->head(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
}

void MapReachability::OnFinished(QNetworkReply* reply) {
    // Any HTTP status, even 404, means the server answered; a timeout or connection error gives no
    // status.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    state_ = answered ? State::Reachable : State::Unreachable;
    reply->deleteLater();
}

}  // namespace kx

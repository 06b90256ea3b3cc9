#pragma once
// Whether the map's tile server can be reached: one request for a tile, started at once and
// read later. Any answer of the server counts (the server is there); a failed connection, an
// unknown host or a missing tile folder does not.
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace kx {

class MapReachability : public QObject {
    Q_OBJECT
  public:
    enum class State { Pending, Reachable, Unreachable };

    MapReachability(const QString& tileTemplate, const QString& userAgent, QObject* parent);
    State state() const { return state_; }

  private:
    void OnFinished(QNetworkReply* reply);

    QNetworkAccessManager* network_ = nullptr;
    State state_ = State::Pending;
};

}  // namespace kx

#pragma once
// A tile server for the map's tests on 127.0.0.1: every GET or HEAD is answered with one
// 256 x 256 PNG tile, so the page loads without the internet.
#include <QByteArray>
#include <QString>
#include <QTcpServer>

namespace kx::test {

class TileServer : public QTcpServer {
  public:
    TileServer();
    // The URL template of the tiles ("http://127.0.0.1:<port>/{z}/{x}/{y}.png").
    QString UrlTemplate() const;
    int requests() const { return requests_; }

  private:
    void OnConnection();

    QByteArray tile_;
    int requests_ = 0;
};

// A URL template on a port where nothing listens.
QString DeadUrlTemplate();

}  // namespace kx::test

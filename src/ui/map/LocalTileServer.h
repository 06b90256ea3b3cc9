#pragma once
// Serves a folder of {z}/{x}/{y} tiles to the map page over http on 127.0.0.1: the page comes
// from the program's resources, and the web engine does not let such a page read file: URLs.
// Only paths of three numbers are answered, so nothing outside the tile folder can be read.
#include <QString>
#include <QTcpServer>

namespace kx {

class LocalTileServer : public QTcpServer {
    Q_OBJECT
  public:
    // fileTemplate: a file: URL template such as "file:///srv/tiles/{z}/{x}/{y}.png".
    LocalTileServer(const QString& fileTemplate, QObject* parent);

    // "http://127.0.0.1:<port>/{z}/{x}/{y}"; empty when the server could not listen.
    QString UrlTemplate() const;

  private:
    void OnConnection();
    QByteArray Answer(const QByteArray& request) const;

    QString pathTemplate_;
};

}  // namespace kx

#include "TileServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>

namespace kx::test {

TileServer::TileServer() {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(228, 232, 220));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(250, 250, 250), 6));
    painter.drawLine(0, 128, 256, 128);
    painter.drawLine(128, 0, 128, 256);
    painter.setPen(QPen(QColor(190, 196, 186), 1));
    painter.drawRect(0, 0, 255, 255);
    painter.end();
    QBuffer buffer(&tile_);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    connect(this, &QTcpServer::newConnection, this, &TileServer::OnConnection);
    // Port 0 lets the system choose; UrlTemplate and DeadUrlTemplate read the chosen port back
    // with serverPort().
    listen(QHostAddress::LocalHost, 0);
}

QString TileServer::UrlTemplate() const {
    return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(serverPort());
}

void TileServer::OnConnection() {
    while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            QByteArray request = socket->readAll();
            // Only a chunk that contains the blank line ending the header is counted and answered.
            if (!request.contains("\r\n\r\n")) return;
            ++requests_;
            const bool head = request.startsWith("HEAD");
            QByteArray answer =
                "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                "Cache-Control: no-store\r\nConnection: close\r\n"
                "Access-Control-Allow-Origin: *\r\nContent-Length: " +
                QByteArray::number(tile_.size()) + "\r\n\r\n";
            if (!head) answer += tile_;
            socket->write(answer);
            socket->disconnectFromHost();
        });
    }
}

QString DeadUrlTemplate() {
    // Take a free port and let it go: nothing listens there afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(port);
}

}  // namespace kx::test

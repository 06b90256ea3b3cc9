/*
 * Runs a loopback HTTP server on a port chosen by the system, answering each tile request with the
 * matching file of the folder. The constructor turns the file URL template into a path and starts
 * listening. OnConnection waits on each socket until a full header is buffered, then hands it to
 * Answer. Answer matches the request line against three numbers, fills them into the path and
 * builds the reply. The socket is closed after that single reply. A HEAD request gets the same
 * headers, including the file's length, without the body.
 */
#include "ui/map/LocalTileServer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

namespace kx {
namespace {

// A request line longer than this is not a tile request.
constexpr qsizetype kMaxRequestBytes = 8192;
// No tile is this large; a bigger file is refused rather than read into memory.
constexpr qint64 kMaxTileBytes = 4 * 1024 * 1024;

QByteArray ContentType(const QString& path) {
    if (path.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive))
        return "image/jpeg";
    if (path.endsWith(QStringLiteral(".webp"), Qt::CaseInsensitive)) return "image/webp";
    return "image/png";
}

QByteArray Response(const QByteArray& status, const QByteArray& type, const QByteArray& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
           "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

}  // namespace

LocalTileServer::LocalTileServer(const QString& fileTemplate, QObject* parent)
    : QTcpServer(parent) {
    // The template's braces must survive the URL's percent-decoding.
    pathTemplate_ = QUrl(fileTemplate).toLocalFile();
    connect(this, &QTcpServer::newConnection, this, &LocalTileServer::OnConnection);
    // Port 0 lets the system pick the port, which UrlTemplate reads back; if listening fails,
    // UrlTemplate returns an empty string.
    listen(QHostAddress::LocalHost, 0);
}

QString LocalTileServer::UrlTemplate() const {
    if (!isListening()) return QString();
    return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}").arg(serverPort());
}

QByteArray LocalTileServer::Answer(const QByteArray& request) const {
    static const QRegularExpression tilePath(
        QStringLiteral("^(GET|HEAD) /(\\d{1,2})/(\\d{1,7})/(\\d{1,7}) HTTP/1\\.[01]$"));
    const QByteArray line = request.left(request.indexOf("\r\n"));
    const QRegularExpressionMatch match = tilePath.match(QString::fromLatin1(line));
    if (!match.hasMatch()) return Response("400 Bad Request", "text/plain", QByteArray());
    QString path = pathTemplate_;
    // Example: "GET /5/17/11 HTTP/1.1" with template "/srv/tiles/{z}/{x}/{y}.png" reads
    // /srv/tiles/5/17/11.png.
    path.replace(QStringLiteral("{z}"), match.captured(2))
        .replace(QStringLiteral("{x}"), match.captured(3))
        .replace(QStringLiteral("{y}"), match.captured(4));
    QFile file(path);
    // A missing file has size 0, so the open decides for it; a file that is too large is refused
    // before anything is read.
    if (file.size() > kMaxTileBytes || !file.open(QIODevice::ReadOnly))
        return Response("404 Not Found", "text/plain", QByteArray());
    QByteArray body = file.readAll();
    QByteArray answer = Response("200 OK", ContentType(path), body);
    // Content-Length already counts the body, so for HEAD only the body bytes are chopped off the
    // end.
    if (match.captured(1) == u"HEAD") answer.chop(body.size());
    return answer;
}

void LocalTileServer::OnConnection() {
    while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // The request stays in the socket's buffer until its header is complete.
            const QByteArray head = socket->peek(kMaxRequestBytes);
            if (!head.contains("\r\n\r\n")) {
                if (socket->bytesAvailable() >= kMaxRequestBytes) socket->abort();
                return;
            }
            socket->write(Answer(socket->readAll()));
            socket->disconnectFromHost();
        });
    }
}

}  // namespace kx

/*
 * Keeps one viewer per user over a QLocalServer. BecomePrimary first tries to reach a running
 * viewer and send it the request lines. Only if nobody answers does it listen, removing a stale
 * socket when the name is taken. Once listening, OnNewConnection splits each client's bytes into
 * lines and turns them into the activation and open signals.
 */
#include "platform/qt/SingleInstance.h"

#include <unistd.h>

#include <QFileInfo>
#include <QLocalSocket>
#include <memory>

namespace kx {
namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr const char kActivateRequest[] = "activate\n";
constexpr const char kOpenRequest[] = "open ";

}  // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
}

QString SingleInstance::DefaultServerName() {
    // For example, user id 1000 gives "OndrixSD.AppID.NoVersion-1000", so different users never
    // share a name.
    return QStringLiteral("%1-%2").arg(QLatin1String(kApplicationId)).arg(::getuid());
}

bool SingleInstance::AskRunningViewerToActivate(const QStringList& paths) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    // No server within one second is taken to mean that no viewer is running.
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    QByteArray request = kActivateRequest;
    for (const QString& path : paths)
        request +=
            kOpenRequest + QFileInfo(path).absoluteFilePath().toUtf8().toPercentEncoding() + '\n';
    socket.write(request);
    // Waiting lets the buffered request leave before the disconnect. Its result is not checked:
    // once connected, the call reports true.
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::BecomePrimary(const QStringList& paths) {
    // A running viewer is asked first, so a second start never takes the name from it.
    if (AskRunningViewerToActivate(paths)) return false;
    if (server_.listen(serverName_)) return true;
    // A socket left behind by a viewer that did not end cleanly: nobody answered, so take it.
    if (server_.serverError() == QAbstractSocket::AddressInUseError) {
        // Asking again covers a viewer that began listening between the first try and this listen.
        // Only when it still stays silent is the old socket removed.
        if (AskRunningViewerToActivate(paths)) return false;
        QLocalServer::removeServer(serverName_);
        return server_.listen(serverName_);
    }
    // Without a socket there is no single-instance test; run anyway.
    return true;
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // A request may arrive in pieces: only whole lines are read.
        auto pending = std::make_shared<QByteArray>();
        auto readRequests = [this, socket, pending] {
            *pending += socket->readAll();
            qsizetype end;
            // Text after the last newline stays in the buffer for the next read. Lines that are
            // neither "activate" nor "open " are ignored.
            while ((end = pending->indexOf('\n')) >= 0) {
                const QByteArray line = pending->left(end);
                pending->remove(0, end + 1);
                if (line == "activate")
                    emit activationRequested();
                else if (line.startsWith(kOpenRequest))
                    emit openRequested(QString::fromUtf8(QByteArray::fromPercentEncoding(
                        line.mid(static_cast<qsizetype>(sizeof kOpenRequest) - 1))));
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequests);
        // Reading again on disconnect handles bytes that arrived together with the close.
        connect(socket, &QLocalSocket::disconnected, this, readRequests);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that came before the signals were connected would otherwise wait for another
        // readyRead.
        if (socket->bytesAvailable() > 0) readRequests();
    }
}

}  // namespace kx

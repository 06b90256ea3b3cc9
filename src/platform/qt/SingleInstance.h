#pragma once
// One viewer per user: the first start listens on a local socket named after the application
// id and the user; a later start connects, asks the first to come to the front, hands it the
// paths of its command line and ends. The requests are lines: "activate", then "open PATH"
// for each path, percent-encoded UTF-8 so that any file name fits on one line.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kx {

inline constexpr const char* kApplicationId = "OndrixSD.AppID.NoVersion";

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(QString serverName = DefaultServerName(), QObject* parent = nullptr);

    static QString DefaultServerName();

    // True when no other viewer answers and this process now owns the name. False when another
    // viewer was found; it has then been asked to come to the front and to open the paths
    // (made absolute here: the running viewer has another working folder).
    bool BecomePrimary(const QStringList& paths = {});

  signals:
    // A later start asked this viewer to come to the front.
    void activationRequested();
    // A later start handed this viewer a path to open.
    void openRequested(const QString& path);

  private:
    bool AskRunningViewerToActivate(const QStringList& paths);
    void OnNewConnection();

    QString serverName_;
    QLocalServer server_;
};

}  // namespace kx

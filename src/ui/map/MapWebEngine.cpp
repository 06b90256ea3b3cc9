/*
 * Sets up the web engine for the map: the sandbox switch for root, and one shared profile. The
 * profile is made on the first call and returned on every later one, so the version text passed to
 * later calls is ignored.
 */
#include "ui/map/MapWebEngine.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "ui/map/MapPageOptions.h"

namespace kx {

void PrepareWebEngine() {
    // A value already in the environment wins, so the sandbox setting can still be forced either
    // way from outside.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QWebEngineProfile* MapProfile(const QString& versionText) {
    static QWebEngineProfile* profile = nullptr;
    if (profile) return profile;
    PrepareWebEngine();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          QStringLiteral("/KX-TMQ4_Viewer/map");
    QDir().mkpath(cache);
    // Owned by the application, so it outlives every page made with it.
    profile = new QWebEngineProfile(QStringLiteral("kx-map"), QCoreApplication::instance());
    profile->setCachePath(cache);
    profile->setPersistentStoragePath(cache + QStringLiteral("/storage"));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setHttpUserAgent(MapUserAgent(versionText, profile->httpUserAgent()));
    QWebEngineSettings* settings = profile->settings();
    // The page comes from qrc resources; these two attributes let it reach http tiles and file
    // URLs.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    return profile;
}

}  // namespace kx

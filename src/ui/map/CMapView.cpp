#include "ui/map/CMapView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include "platform/Trace.h"
#include "ui/map/LocalTileServer.h"
#include "ui/map/MapWebEngine.h"

// The page's resources live in this static library (outside any namespace, as Qt wants).
static void InitMapResources() {
    static bool done = false;
    if (done) return;
    done = true;
    Q_INIT_RESOURCE(kx_map);
}

namespace kx {
namespace {

// The page's zoom at display scale 2: the page is drawn twice as large, as the panels are.
constexpr qreal kPageZoomAtScale2 = 2.0;

QString JsonArguments(const QJsonArray& arguments) {
    QString text = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    return text.mid(1, text.size() - 2);  // without the brackets
}

}  // namespace

namespace {

// The tile URL the page uses: a folder of tiles is served over http on 127.0.0.1.
QString PageTileUrl(const QString& tileUrl, QObject* owner) {
    if (!QUrl(tileUrl).isLocalFile()) return tileUrl;
    return (new LocalTileServer(tileUrl, owner))->UrlTemplate();
}

}  // namespace

CMapView::CMapView(const MapPageOptions& options, QWidget* parent)
    : QWebEngineView(parent),
      options_(options),
      host_(PageTileUrl(options.tileUrl, this), options.scale, this) {
    setObjectName(QStringLiteral("CMapView"));
    setAccessibleName(QStringLiteral("CMapView"));
    InitMapResources();
    auto* page = new QWebEnginePage(MapProfile(options_.versionText), this);
    // Silent: script errors of the page never reach the user.
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    setPage(page);
    channel_ = new QWebChannel(this);
    channel_->registerObject(QStringLiteral("external"), &host_);
    page->setWebChannel(channel_);
    connect(&host_, &MapPageHost::pageEvent, this, &CMapView::OnPageEvent);
}

CMapView::~CMapView() {
    // The page belongs to the view; it must go before the channel and the host it uses.
    if (QWebEnginePage* p = page()) {
        p->setWebChannel(nullptr);
        delete p;
    }
}

void CMapView::LoadPage() {
    load(QUrl(QString::fromLatin1(kMapPageUrl)));
}

bool CMapView::Attach(QObject* panel) {
    if (!page()) {
        Trace("CMapView::Attach", __LINE__, "Failed to get HTML document COM object\n");
        return false;
    }
    if (page()->webChannel() != channel_) {
        Trace("CMapView::Attach", __LINE__, "Failed to get HTML document JScript\n");
        return false;
    }
    host_.SetReceiver(panel);
    attached_ = true;
    return true;
}

void CMapView::OnPageEvent(int code) {
    if (code == static_cast<int>(MapEventCode::Loaded) && options_.scale == 2)
        setZoomFactor(kPageZoomAtScale2);
}

bool CMapView::CallPage(const char* operation, const QString& function, const QString& arguments) {
    const std::string tag = std::string("CMapView::") + operation;
    if (!attached_ || !page()) {
        Trace(tag.c_str(), __LINE__, "Failed to call javascript\n");
        return false;
    }
    // The page answers true when the function exists and returned without an exception.
    const QString script = QStringLiteral(
                               "(function(){try{if(typeof %1!=='function')return false;%1(%2);"
                               "return true;}catch(e){return false;}})()")
                               .arg(function, arguments);
    page()->runJavaScript(script, [tag](const QVariant& result) {
        if (!result.toBool()) Trace(tag.c_str(), __LINE__, "Failed to call javascript\n");
    });
    return true;
}

bool CMapView::SetZoom(int zoom) {
    return CallPage("SetZoom", QStringLiteral("setZoom"), JsonArguments({zoom}));
}

bool CMapView::Clear() {
    return CallPage("Clear", QStringLiteral("clearOvr"), QString());
}

bool CMapView::SetPlay(double lat, double lng, int icon, const QString& speed, int set) {
    return CallPage("SetPlay", QStringLiteral("setplay"),
                    JsonArguments({lat, lng, icon, speed, set}));
}

}  // namespace kx

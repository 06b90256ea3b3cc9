#include "app/COndrixSDApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include "app/LanguageChoice.h"
#include "app/MainKeys.h"
#include "app/OpenPath.h"
#include "app/PlayChange.h"
#include "base/LanguageTable.h"
#include "base/Version.h"
#include "base/ViewerSettings.h"
#include "library/CardDiscovery.h"
#include "platform/ProgramPath.h"
#include "platform/qt/InterfaceFonts.h"
#include "platform/qt/PostMsg.h"
#include "platform/qt/UserFolders.h"
#include "ui/skin/ScaledStyle.h"
#include "ui/skin/SkinImages.h"

namespace kx {
namespace {

int PrimaryScreenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return DisplayScaleForScreenHeight(0);
    const double ratio = screen->devicePixelRatio();
    return DisplayScaleForScreen(static_cast<int>(screen->size().height() * ratio), ratio);
}

}  // namespace

void SetProgramNames() {
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QString::fromLatin1(kProfileKeyName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    // The name the desktop puts after a window's own title (and in place of an empty one):
    // the product's, as the main window's title reads, not the internal one above.
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kMainWindowTitle));
}

COndrixSDApp::COndrixSDApp() : programPath_(ViewerProgramPath(ExecutablePath())) {}
COndrixSDApp::COndrixSDApp(std::filesystem::path programFolder)
    : programPath_(std::move(programFolder)) {}
COndrixSDApp::~COndrixSDApp() = default;

bool COndrixSDApp::InitInstance(const QStringList& arguments) {
    // Another viewer of this user: it has been asked to come to the front and to open the
    // paths; end quietly.
    const QStringList paths = PathArguments(arguments);
    singleInstance_ = std::make_unique<SingleInstance>();
    if (!singleInstance_->BecomePrimary(paths)) return false;

    SetProgramNames();

    versionText_ = BuildVersionText();

    // The viewer start-up: display scale, settings files, language, trace header, then the
    // card search, which chooses the record folder.
    int scale = PrimaryScreenScale();
    skin::SetSkinScale(scale);
    if (scale > 1)
        QApplication::setStyle(new skin::ScaledStyle(scale));  // owned by the application
    Settings().Load({DocumentsFolder(), VideosFolder(), programPath_}, versionText_, scale,
                    StartUpCardSearch(ViewerCards()));
    ViewerLanguage().Select(
        ChosenLanguage(arguments, Settings().ReadString(kLanguageKey, ""),
                       Settings().programFolder(), LocaleVariablesFromEnvironment()),
        Settings().programFolder());
    ViewerFonts().Select(ViewerLanguage().name(), scale);

    MainViewContext context{ViewerCards(), Settings(), scale, versionText_};
    mainFrame_ = std::make_unique<CMainFrame>(context, &ViewerVolumes());
    QObject::connect(
        singleInstance_.get(), &SingleInstance::activationRequested, mainFrame_.get(),
        [frame = mainFrame_.get()] { postMsg(frame, Msg::SysCommandBringToFront, 0, 0); });
    // Queued: a message box about a path must not run inside the socket's notification.
    QObject::connect(
        singleInstance_.get(), &SingleInstance::openRequested, mainFrame_.get(),
        [frame = mainFrame_.get()](const QString& path) { frame->OpenPath(path); },
        Qt::QueuedConnection);
    ConnectMainKeys(keyFilter_, *mainFrame_->view());
    qApp->installEventFilter(&keyFilter_);

    // The frame lays its panels out when it is shown; no resize is needed to force that.
    mainFrame_->ShowAtStart();

    for (const QString& path : paths)
        QMetaObject::invokeMethod(
            mainFrame_.get(), [frame = mainFrame_.get(), path] { frame->OpenPath(path); },
            Qt::QueuedConnection);

    QThread::currentThread()->setPriority(QThread::HighestPriority);
    return true;
}

int COndrixSDApp::ExitInstance(int exitCode) {
    if (qApp) qApp->removeEventFilter(&keyFilter_);
    mainFrame_.reset();
    return exitCode;
}

}  // namespace kx

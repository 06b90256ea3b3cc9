/*
 * Lays out card folders on disk and builds a main frame over them for the main-window tests. The
 * fixture turns each named folder under its temporary directory into a volume, with card discovery
 * running over those volumes. Tests prepare the card folders first, then call StartUp, which loads
 * the settings and runs the start-up card search. Frame creates the frame lazily on first use,
 * running StartUp itself if no test did. The destructor and Post both rely on Process to deliver
 * posted events and pump the event loop.
 */
#include "mainwindow/MainWindowFixture.h"

#include <QApplication>
#include <QThread>

#include "camera/CameraCard.h"
#include "ui/map/MapPageOptions.h"

namespace kx::test {

// Writes a version.bin file into the Config folder, which gives the card a readable identity and
// model.
void MakeCameraCard(const std::filesystem::path& root, const std::string& model) {
    std::filesystem::create_directories(root / "KX-TMQ4" / "Record");
    std::filesystem::create_directories(root / "KX-TMQ4" / "Config");
    WriteFileBytes(root / "KX-TMQ4" / "Config" / "version.bin",
                   VersionText(model, "1.002", "", "English"));
}

// Creates only the Record folder and no Config/version.bin, so the card's identity cannot be read.
void MakeUnknownCard(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "KX-TMQ4" / "Record");
}

void CreateEmptyFiles(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    std::filesystem::create_directories(folder);
    for (const std::string& name : names) WriteFileBytes(folder / name, "");
}

MainWindowFixture::MainWindowFixture(std::vector<std::string> names, int scale, bool watch)
    : scale_(scale), watch_(watch) {
    std::vector<std::filesystem::path> folders;
    // Only the paths are collected here; the folders themselves are made by the card helpers or by
    // the test.
    for (const std::string& name : names) folders.push_back(dir_ / name);
    volumes = std::make_unique<FolderVolumeProvider>(folders);
    cards = std::make_unique<CardDiscovery>(*volumes);
    std::filesystem::create_directories(dir_ / "documents");
    std::filesystem::create_directories(dir_ / "videos");
}

MainWindowFixture::~MainWindowFixture() {
    // The frame goes first, and events posted during its teardown are then delivered while
    // settings, cards and volumes are still alive, because members are destroyed after this body
    // runs.
    frame_.reset();
    Process();
}

void MainWindowFixture::StartUp() {
    settings.Load({dir_ / "documents", dir_ / "videos", BinDir()}, "1.05", scale_,
                  StartUpCardSearch(*cards));
    // The map reads tiles from a folder that does not exist: the tests never reach a network
    // and always see the panel's not-connected state.
    settings.WriteString(kMapTileUrlKey,
                         "file://" + (dir_ / "no-tiles").string() + "/{z}/{x}/{y}.png");
}

CMainFrame& MainWindowFixture::Frame() {
    if (!frame_) {
        // An empty setup ini path means StartUp has not run, so a test can go straight to Frame on
        // cards it has laid out.
        if (settings.setupIniPath().empty()) StartUp();
        MainViewContext context{*cards, settings, scale_, "1.05"};
        // The volumes are handed to the frame only when the fixture was built with watch set;
        // otherwise it gets nullptr.
        frame_ = std::make_unique<CMainFrame>(context, watch_ ? volumes.get() : nullptr);
        frame_->show();
        Process();
    }
    return *frame_;
}

void MainWindowFixture::UsePanelRecorders() {
    View().SetPorts(&panels, &panels, &panels);
}

void MainWindowFixture::Process() {
    // Three rounds, because handling one event can post others, such as a play request that leads
    // to a panel update.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace kx::test

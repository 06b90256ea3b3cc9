#pragma once
// A main frame over folder volumes and a private settings folder, with recorders in place of
// the file list, player and timeline panels.
#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "base/ViewerSettings.h"
#include "library/CardDiscovery.h"
#include "library/FileEntry.h"
#include "platform/VolumeProvider.h"
#include "platform/qt/PostMsg.h"
#include "support/TempDir.h"
#include "ui/PlayRequestEvent.h"

namespace kx::test {

// Logs every call the main view makes into the panels, as short words.
class RecordingPanels : public FileListPort, public PlayerPort, public TimelinePort {
  public:
    std::vector<std::string> calls;
    bool nextExists = false;
    bool openSucceeds = true;
    int mode = 1;
    bool playing = false;
    bool loaded = false;
    // Whether the entry of a play request is still listed; the listed one is a copy of it.
    bool entryListed = true;
    FileEntry listed;

    bool PlayNext() override {
        calls.push_back(nextExists ? "next:started" : "next:none");
        return nextExists;
    }
    void ForgetPlayingRow() override { calls.push_back("forget"); }
    FileEntry* FindListed(const FileEntry& copy) override {
        if (!entryListed) return nullptr;
        listed = copy;
        return &listed;
    }
    void Rescan() override { calls.push_back("rescan"); }
    int PlayerMode() const override { return mode; }
    bool HasRecording() const override { return loaded; }
    bool ShowsPlaying() const override { return playing; }
    bool Open(const FileEntry&, PlayOptions options) override {
        calls.push_back("open:" + std::string(options.withRear ? "rear+" : "") +
                        std::to_string(options.startTime));
        return openSucceeds;
    }
    void TellSkipped(const std::vector<std::string>& names) override {
        std::string call = "skipped:";
        for (const std::string& name : names) call += " " + name;
        calls.push_back(call);
    }
    void StopAndClear() override { calls.push_back("stop"); }
    void TogglePlay() override {
        calls.push_back("toggle");
        playing = !playing;
    }
    void SeekToStart() override { calls.push_back("seek0"); }
    void Step(bool backward) override { calls.push_back(backward ? "back" : "forward"); }
    void Clear() override { calls.push_back("timeline:clear"); }
};

// Card folders: a camera card (identity readable), a card of unknown identity.
void MakeCameraCard(const std::filesystem::path& root, const std::string& model = "VO KX-TMQ4A");
void MakeUnknownCard(const std::filesystem::path& root);
// Empty files of these names (recording names are all the file list looks at).
void CreateEmptyFiles(const std::filesystem::path& folder, const std::vector<std::string>& names);

class MainWindowFixture {
  public:
    // volumes: folder names under the fixture's folder acting as the removable volumes.
    explicit MainWindowFixture(std::vector<std::string> volumes = {"cardA", "cardB"}, int scale = 1,
                               bool watch = false);
    ~MainWindowFixture();

    std::filesystem::path Volume(const std::string& name) const { return dir_ / name; }
    // Card search as at start-up.
    void StartUp();
    // Creates the frame (after the cards have been laid out and StartUp ran).
    CMainFrame& Frame();
    CMainView& View() { return *Frame().view(); }
    void UsePanelRecorders();

    // Delivers what was posted, then lets the event loop run a little.
    static void Process();
    void Post(QObject* target, Msg msg, std::intptr_t wParam, std::intptr_t lParam) {
        postMsg(target, msg, wParam, lParam);
        Process();
    }
    void Post(QObject* target, PlayRequest request) {
        PostPlayRequest(target, std::move(request));
        Process();
    }

    ViewerSettings settings;
    RecordingPanels panels;
    std::unique_ptr<FolderVolumeProvider> volumes;
    std::unique_ptr<CardDiscovery> cards;

  private:
    TempDir dir_;
    int scale_;
    bool watch_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace kx::test

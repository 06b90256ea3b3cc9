#pragma once
// The control panel over a private record folder of recordings made here with the demo
// encoder, with recorders in place of the main view and of the panels it feeds.
#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ViewerSettings.h"
#include "library/FileEntry.h"
#include "platform/qt/PostMsg.h"
#include "support/TempDir.h"
#include "ui/player/panel/CDispCtrlDlg.h"
#include "ui/player/panel/PanelPorts.h"
#include "ui/PlayRequestEvent.h"

namespace kx::test {

// What a window was posted, in order.
class MsgRecorder : public QObject {
  public:
    struct Posted {
        Msg msg;
        std::intptr_t wParam, lParam;
    };
    std::vector<Posted> messages;
    std::vector<PlayRequest> requests;
    bool Has(Msg msg, std::intptr_t wParam, std::intptr_t lParam) const;
    bool Requested(PlayRequest::Kind kind, bool forgetPlayingRow = false) const;

  protected:
    bool event(QEvent* event) override;
};

// Every call into the fed panels, as short words.
class FeedRecorder : public TimelineFeed,
                     public GraphFeed,
                     public GpsMapFeed,
                     public GpsInfoFeed,
                     public FileListFeed,
                     public PlayChangeState {
  public:
    std::vector<std::string> calls;
    std::vector<std::int64_t> positions;
    int mapUpdates = 0;
    int graphLength = -2;
    bool busyFlag = false;

    void RecordingStarted(const FileEntry& entry, int date, int hour, int minute, int second,
                          bool withGraph) override;
    void Position(std::int64_t ms) override { positions.push_back(ms); }
    void Load(int duration, const std::uint8_t*, std::int64_t length, int span) override;
    int Update(const MapSample& sample) override;
    void Reset() override { calls.push_back("map:reset"); }
    void Parking(bool parking) override {
        calls.push_back(parking ? "map:parking" : "map:driving");
    }
    void Update(const GPS_NODE* fix, int what) override;
    void RefreshEntry(const FileEntry&, int duration, int span) override;
    bool busy() const override { return busyFlag; }
    void SetBusy(bool busy) override {
        busyFlag = busy;
        calls.push_back(busy ? "busy" : "idle");
    }
    void RaiseWait() override { calls.push_back("wait+"); }
    void LowerWait() override { calls.push_back("wait-"); }
    bool Called(const std::string& call) const;
};

struct RecordingOptions {
    int seconds = 10;
    int width = 96, height = 54;
    bool cutShort = false;   // power lost: no moov
    std::string gpsText;     // embedded "gps " box
    std::string accRecords;  // embedded "3gf " box
    std::string vendorText;  // written over the built-in vendor text (same length or less)
};

class PanelFixture {
  public:
    explicit PanelFixture(int scale = 1);
    ~PanelFixture();

    // Writes <record folder>/<name>.mp4 and returns its entry (duration from the name's
    // recording unless unknownDuration).
    FileEntry& Record(const std::string& name, const RecordingOptions& options,
                      bool unknownDuration = false);
    std::filesystem::path Folder() const { return folder_; }
    std::filesystem::path Dir() const { return dir_.path(); }

    // Runs the event loop until the condition holds; false after the timeout.
    static bool Spin(const std::function<bool()>& until, int timeoutMs = 15000);
    bool WaitStarted() {
        return Spin([&] { return panel->started(); });
    }

    ViewerSettings settings;
    MsgRecorder view;
    FeedRecorder feeds;
    std::vector<QString> warnings;
    std::vector<QString> proposals;
    QString savePath;                           // what the save dialog answers
    std::function<bool(QPrinter&)> printSetup;  // what the print dialog does
    std::unique_ptr<CDispCtrlDlg> panel;

  private:
    TempDir dir_;
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<FileEntry>> entries_;
};

}  // namespace kx::test

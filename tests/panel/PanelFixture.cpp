/*
 * Test doubles and a fixture for driving a real control panel. MsgRecorder keeps every posted
 * message and play request it receives, and FeedRecorder turns feed calls into short strings that
 * tests look up with Called. PanelFixture builds the panel over a temporary record folder with
 * silent audio, points all six feeds at one FeedRecorder, and swaps the save, print and warning
 * dialogs for recorders. Record writes a synthetic recording into that folder and returns its
 * FileEntry. Spin pumps Qt events until a test's condition holds.
 */
#include "PanelFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <fstream>
#include <sstream>

#include "demo/DemoEncoder.h"
#include "demo/DemoRecording.h"
#include "player/WaveOut.h"
#include "ui/skin/SkinImages.h"

namespace kx::test {

// Play requests are checked first; events of any other unhandled type go on to QObject::event, and
// handled ones return true so they are consumed here.
bool MsgRecorder::event(QEvent* event) {
    if (event->type() == PlayRequestEvent::EventType()) {
        requests.push_back(static_cast<const PlayRequestEvent&>(*event).request());
        return true;
    }
    if (event->type() != MsgEvent::EventType()) return QObject::event(event);
    const auto& message = static_cast<const MsgEvent&>(*event);
    messages.push_back({message.msg(), message.wParam(), message.lParam()});
    return true;
}

bool MsgRecorder::Has(Msg msg, std::intptr_t wParam, std::intptr_t lParam) const {
    for (const Posted& p : messages)
        if (p.msg == msg && p.wParam == wParam && p.lParam == lParam) return true;
    return false;
}

bool MsgRecorder::Requested(PlayRequest::Kind kind, bool forgetPlayingRow) const {
    for (const PlayRequest& request : requests)
        if (request.kind == kind && request.forgetPlayingRow == forgetPlayingRow) return true;
    return false;
}

void FeedRecorder::RecordingStarted(const FileEntry&, int date, int hour, int minute, int second,
                                    bool withGraph) {
    std::ostringstream call;
    call << "timeline:" << date << " " << hour << ":" << minute << " " << second
         << (withGraph ? " graph" : "");
    calls.push_back(call.str());
}

void FeedRecorder::Load(int duration, const std::uint8_t*, std::int64_t length, int span) {
    graphLength = static_cast<int>(length);
    calls.push_back("graph:" + std::to_string(duration) + "/" + std::to_string(span));
}

int FeedRecorder::Update(const MapSample&) {
    ++mapUpdates;
    // Only the first map update reports 15; every later one reports 0.
    return mapUpdates == 1 ? 15 : 0;
}

void FeedRecorder::Update(const GPS_NODE* fix, int what) {
    // The kind of update is logged only when a fix is given.
    calls.push_back(fix ? "info:" + std::to_string(what) : "info:empty");
}

void FeedRecorder::RefreshEntry(const FileEntry&, int duration, int span) {
    calls.push_back("list:" + std::to_string(duration) + "/" + std::to_string(span));
}

bool FeedRecorder::Called(const std::string& call) const {
    for (const std::string& c : calls)
        if (c == call) return true;
    return false;
}

PanelFixture::PanelFixture(int scale) : folder_(dir_.path() / "Record") {
    std::filesystem::create_directories(folder_);
    // Set before the panel is built, so the panel is created at the same scale it is passed.
    skin::SetSkinScale(scale);  // as the viewer sets it at start-up
    settings.SetRecordFolder(folder_);
    panel =
        std::make_unique<CDispCtrlDlg>(settings, &view, scale, std::make_unique<SilentWaveOut>());
    PanelFeeds f;
    f.timeline = &feeds;
    f.graph = &feeds;
    f.map = &feeds;
    f.gpsInfo = &feeds;
    f.fileList = &feeds;
    f.playChange = &feeds;
    panel->SetFeeds(f);
    PanelDialogs dialogs;
    // Each proposed name is kept for the test, and whatever savePath holds at that moment is the
    // answer.
    dialogs.saveFile = [this](QWidget*, const QString& proposal) {
        proposals.push_back(proposal);
        return savePath;
    };
    dialogs.print = [this](QWidget*, QPrinter& printer) {
        // With no printSetup set, printing is refused.
        return printSetup ? printSetup(printer) : false;
    };
    dialogs.warn = [this](QWidget*, const QString& text) { warnings.push_back(text); };
    panel->SetDialogs(std::move(dialogs));
    panel->resize(640 * scale, 400 * scale);
    panel->show();
}

PanelFixture::~PanelFixture() {
    // Destroys the panel before any other member, whatever their order, since it was handed the
    // view and the feed recorder by address.
    panel.reset();
}

FileEntry& PanelFixture::Record(const std::string& name, const RecordingOptions& options,
                                bool unknownDuration) {
    constexpr int kFps = 5;
    demo::PatternSpec pattern;
    pattern.width = options.width;
    pattern.height = options.height;
    pattern.fps = kFps;
    // At 5 frames a second, 20 seconds gives 100 frames with a key frame every 5, one a second.
    pattern.frames = options.seconds * kFps;
    pattern.keyInterval = kFps;
    pattern.label = "T";
    std::string error;
    std::optional<demo::EncodedVideo> video = demo::EncodePattern(pattern, error);
    EXPECT_TRUE(video) << error;
    demo::RecordingSpec spec;
    spec.video = &*video;
    spec.gpsText = options.gpsText;
    spec.accRecords = options.accRecords;
    spec.cutShort = options.cutShort;
    const std::filesystem::path path = folder_ / (name + ".mp4");
    EXPECT_TRUE(demo::WriteRecording(path, spec, error)) << error;
    if (!options.vendorText.empty()) {
        // The vendor text follows "cprt" and a space; written over in place, NUL-padded.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), {});
        std::size_t at = bytes.find("cprt");
        EXPECT_NE(at, std::string::npos);
        // The text starts five bytes after the start of "cprt" and ends at the next NUL. Padding
        // the replacement to that span keeps the file length unchanged: "AB" in an 8-byte slot is
        // written as "AB" plus 6 NULs.
        std::size_t text = at + 5;
        std::size_t end = bytes.find('\0', text);
        EXPECT_LE(options.vendorText.size(), end - text);
        std::string replacement = options.vendorText;
        replacement.resize(end - text, '\0');
        file.seekp(static_cast<std::streamoff>(text));
        file.write(replacement.data(), static_cast<std::streamsize>(replacement.size()));
    }
    auto entry = std::make_unique<FileEntry>();
    entry->name = name;
    entry->scheme = 0;
    // Names must read like "20240101_100000_NF": characters 0-7 give date 20240101 and characters
    // 9-14 give time 100000; other names make stoi throw.
    entry->date = std::stoi(name.substr(0, 8));
    entry->time = std::stoi(name.substr(9, 6));
    // Zero marks an unknown duration.
    entry->duration = unknownDuration ? 0 : options.seconds;
    entry->extension = {'m', 'p', '4'};
    // Each entry is held through a unique_ptr, so the returned reference stays valid as the vector
    // grows.
    entries_.push_back(std::move(entry));
    return *entries_.back();
}

bool PanelFixture::Spin(const std::function<bool()>& until, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so a condition that is already true returns at
    // once; each pass processes events for at most 10 ms.
    while (!until()) {
        if (timer.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace kx::test

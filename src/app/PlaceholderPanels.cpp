#include "app/PlaceholderPanels.h"

#include <QMouseEvent>

#include "app/PlayChange.h"
#include "base/ViewerSettings.h"
#include "library/FolderScan.h"
#include "platform/qt/PostMsg.h"
#include "player/view/CDispWnd.h"
#include "player/SourceChoice.h"
#include "player/WaveOut.h"

namespace kx {
namespace {

// 0 front, 1 rear, 2 camera L: the kind codes 0-3, 4-7 and 51-54.
int CameraOf(const FileEntry& entry) {
    // Kind codes 51 and up are camera L, 4 and up rear, anything lower front; a kind code of 5
    // gives 1.
    if (entry.kindCode >= 51) return 2;
    return entry.kindCode >= 4 ? 1 : 0;
}

}  // namespace

FileListPlaceholder::FileListPlaceholder(ViewerSettings& settings, QObject* view, QWidget* parent)
    : CPanelPlaceholder(QStringLiteral("CFileListDlg"), parent), settings_(settings), view_(view) {
    Rescan();
}

void FileListPlaceholder::Rescan() {
    // The playing pointer is dropped before the list is cleared, so it never points at an entry of
    // the old list.
    playing_ = nullptr;
    list_.Clear();
    ViewerPlayChange().SetBusy(false);
    ScanResult result = ScanFolder(list_, settings_.recordFolder());
    SetCaption(QStringLiteral("%1\n%2").arg(result.count).arg(
        QString::fromStdString(settings_.recordFolder().string())));
}

void FileListPlaceholder::Request(FileEntry* entry) {
    playing_ = entry;
    ViewerPlayChange().RaiseWait();
    ViewerPlayChange().SetBusy(true);
    // The entry's address travels in the message's last argument; the main view receives it as a
    // pointer into list_.
    postMsg(view_, Msg::PlayRequest, 0, reinterpret_cast<std::intptr_t>(entry));
}

void FileListPlaceholder::Play(FileEntry* entry) {
    // A null entry, as the head of an empty list, or a request while busy is ignored.
    if (entry && !ViewerPlayChange().busy()) Request(entry);
}

bool FileListPlaceholder::PlayNext() {
    if (!playing_) return false;
    // The list runs newest first: the next recording in time lies towards the head.
    for (FileEntry* entry = playing_->previous; entry; entry = entry->previous) {
        // Only a recording of the same camera continues the run; after a rear file, any front
        // files in between are passed over.
        if (CameraOf(*entry) == CameraOf(*playing_)) {
            Request(entry);
            return true;
        }
    }
    return false;
}

void FileListPlaceholder::mouseDoubleClickEvent(QMouseEvent*) { PlayNewest(); }

ControlPanelPlaceholder::ControlPanelPlaceholder(ViewerSettings& settings, QObject* view,
                                                 int scale, QWidget* parent)
    : CPanelPlaceholder(QStringLiteral("CDispCtrlDlg"), parent),
      settings_(settings),
      view_(view),
      scale_(scale) {}

ControlPanelPlaceholder::~ControlPanelPlaceholder() {
    if (player_) player_->StopPlay();
}

bool ControlPanelPlaceholder::Open(const FileEntry& entry, std::intptr_t wParam) {
    // Stops any current play first, so a failed open leaves the panel empty.
    StopAndClear(0);
    std::filesystem::path front = settings_.recordFolder() / entry.FileName();
    std::unique_ptr<IndexSource> source = MakeIndexSource(front, {}, false);
    if (!source) return false;
    if (!player_) {
        // The player window is made once, on the first open, with silent audio output, and is
        // reused afterwards.
        player_ = std::make_unique<CDispWnd>(this, scale_, std::make_unique<SilentWaveOut>(),
                                             this);
        player_->setGeometry(rect());
    }
    player_->show();
    // wParam carries a wall-clock start time; from the start is all this panel offers.
    (void)wParam;
    // Plays from offset 0; on failure the window is hidden again and open_ stays false.
    if (!player_->StartPlay(std::move(source), 0)) {
        player_->hide();
        return false;
    }
    open_ = true;
    paused_ = false;
    SetCaption(QString::fromStdString(entry.name));
    return true;
}

void ControlPanelPlaceholder::StopAndClear(std::intptr_t) {
    if (player_) {
        player_->StopPlay();
        player_->hide();
    }
    open_ = false;
    paused_ = false;
    SetCaption(QString());
}

void ControlPanelPlaceholder::TogglePlay() {
    if (!open_) return;
    paused_ = !paused_;
    // Reached only with a recording open, which means a player window has been made.
    player_->Pause(paused_);
}

void ControlPanelPlaceholder::SeekToStart() {
    if (open_) player_->Seek(0);
}

void ControlPanelPlaceholder::Step(bool backward) {
    if (!open_) return;
    // Pauses before stepping, so a step always leaves playback paused.
    if (!paused_) TogglePlay();
    player_->Step(backward);
}

void ControlPanelPlaceholder::resizeEvent(QResizeEvent*) {
    if (player_) player_->setGeometry(rect());
}

bool ControlPanelPlaceholder::event(QEvent* event) {
    // Only the viewer's posted messages are handled here, and all other events go to the base
    // class. Every posted message is consumed, whether it is handled or not.
    if (event->type() != MsgEvent::EventType()) return CPanelPlaceholder::event(event);
    const auto& message = static_cast<const MsgEvent&>(*event);
    if (message.msg() == Msg::PlayMessage) {
        switch (static_cast<PlayCode>(message.wParam())) {
            case PlayCode::Started:
                ViewerPlayChange().SetBusy(false);
                break;
            case PlayCode::CannotPlay:
                ViewerPlayChange().SetBusy(false);
                StopAndClear(0);
                break;
            case PlayCode::EndedOrRearFailed:
                // The recording ended: the main view continues with the next one.
                postMsg(view_, Msg::PlayRequest, 0, 0);
                break;
            default:
                break;
        }
    } else if (message.msg() == Msg::CommandFullScreen) {
        // The full-screen command becomes a full view request with wParam 0; the map placeholder's
        // request uses 1.
        postMsg(view_, Msg::FullView, 0, 0);
    }
    return true;
}

MapPanelPlaceholder::MapPanelPlaceholder(QObject* view, QWidget* parent)
    : CPanelPlaceholder(QStringLiteral("CGpsMapDlg"), parent), view_(view) {}

void MapPanelPlaceholder::mouseDoubleClickEvent(QMouseEvent*) {
    postMsg(view_, Msg::FullView, 1, 0);
}

TimelinePlaceholder::TimelinePlaceholder(QWidget* parent)
    : CPanelPlaceholder(QStringLiteral("CTimeLineDlg"), parent) {}

}  // namespace kx

#pragma once
// The file list, player control and timeline panels as far as the main view needs them today:
// the file list scans the record folder and plays the next recording of the same camera, the
// control panel plays an entry's front file in a player window, the timeline only clears.
// Their own windows replace them.
#include <QPointer>
#include <memory>

#include "app/CPanelPlaceholder.h"
#include "app/MainViewPorts.h"
#include "library/CFileList.h"

namespace kx {

class CDispWnd;
class ViewerSettings;

class FileListPlaceholder : public CPanelPlaceholder, public FileListPort {
    Q_OBJECT
  public:
    // view receives the play requests.
    FileListPlaceholder(ViewerSettings& settings, QObject* view, QWidget* parent);

    bool PlayNext() override;
    void ForgetPlayingRow() override { playing_ = nullptr; }
    void Rescan() override;

    const CFileList& list() const { return list_; }
    // Plays an entry of the list, as a double-click on its row does (ignored while busy).
    void Play(FileEntry* entry);
    // The newest recording.
    void PlayNewest() { Play(list_.head()); }

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void Request(FileEntry* entry);

    ViewerSettings& settings_;
    QObject* view_;
    CFileList list_;
    FileEntry* playing_ = nullptr;
};

class ControlPanelPlaceholder : public CPanelPlaceholder, public PlayerPort {
    Q_OBJECT
  public:
    ControlPanelPlaceholder(ViewerSettings& settings, QObject* view, int scale, QWidget* parent);
    ~ControlPanelPlaceholder() override;

    int PlayerMode() const override { return 1; }
    bool HasRecording() const override { return open_; }
    bool ShowsPlaying() const override { return open_ && !paused_; }
    bool Open(const FileEntry& entry, std::intptr_t wParam) override;
    void StopAndClear(std::intptr_t wParam) override;
    void TogglePlay() override;
    void SeekToStart() override;
    void Step(bool backward) override;

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    ViewerSettings& settings_;
    QObject* view_;
    int scale_;
    std::unique_ptr<CDispWnd> player_;
    bool open_ = false;
    bool paused_ = false;
};

// The map panel's place; a double-click asks for the map full view, as its enlarge button will.
class MapPanelPlaceholder : public CPanelPlaceholder {
    Q_OBJECT
  public:
    MapPanelPlaceholder(QObject* view, QWidget* parent);

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QObject* view_;
};

class TimelinePlaceholder : public CPanelPlaceholder, public TimelinePort {
    Q_OBJECT
  public:
    explicit TimelinePlaceholder(QWidget* parent);
    void Clear() override { SetCaption(QString()); }
};

}  // namespace kx

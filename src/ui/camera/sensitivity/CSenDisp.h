#pragma once
// The picture window of the sensitivity dialog (window class "CSenDisp"): one channel of the
// player engine with an entry table of its own, played by a SenPlayer. Its play messages reach
// the owner through a relay made for each recording, so that no message of a recording that
// was stopped arrives after the next one started.
#include <QPointer>
#include <filesystem>
#include <memory>

#include "platform/qt/PostMsg.h"
#include "player/SenPlayer.h"
#include "ui/player/view/CDrawWnd.h"

namespace kx {

// The window's own entry table, made before the channel that indexes into it.
struct SenDispIndex {
    SampleIndex ownEntries;
};

class CSenDisp : private SenDispIndex, public CDrawWnd {
  public:
    // owner receives the play messages (WM_USER + 106).
    CSenDisp(QObject* owner, QWidget* parent);
    ~CSenDisp() override;

    bool StartPlay(const std::filesystem::path& path, const Mp4Layout& layout);
    void StopPlay();
    void Play() { player_.Play(); }
    void Pause() { player_.Pause(); }
    void Seek(std::int32_t timeMs) { player_.Seek(timeMs); }

    bool running() const { return player_.running(); }
    bool paused() const { return player_.paused(); }
    SenPlayer& player() { return player_; }
    const SampleIndex& entries() const { return ownEntries; }

  private:
    QPointer<QObject> owner_;
    QPointer<QObject> relay_;
    std::unique_ptr<QtMsgTarget> target_;
    SenPlayer player_;
};

}  // namespace kx

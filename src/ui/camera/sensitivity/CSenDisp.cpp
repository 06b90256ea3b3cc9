/*
 * Wraps one player channel in a picture window that a SenPlayer plays. StartPlay gives each
 * recording a fresh PlayRelay child as its message target, and StopPlay deletes that relay, so
 * queued messages of a stopped recording never reach the owner.
 */
#include "ui/camera/sensitivity/CSenDisp.h"

#include <QCoreApplication>

#include "player/CDraw.h"

namespace kx {
namespace {

// Hands the play messages of one recording to the owner; deleted when the recording stops,
// which drops whatever of them is still queued.
class PlayRelay : public QObject {
  public:
    PlayRelay(QObject* owner, QObject* parent) : QObject(parent), owner_(owner) {}

  protected:
    bool event(QEvent* event) override {
        // Other events take the normal path. Message events are passed on synchronously and count
        // as handled even when the owner is gone.
        if (event->type() != MsgEvent::EventType()) return QObject::event(event);
        if (owner_) QCoreApplication::sendEvent(owner_, event);
        return true;
    }

  private:
    QPointer<QObject> owner_;
};

}  // namespace

CSenDisp::CSenDisp(QObject* owner, QWidget* parent)
    : CDrawWnd(0, ownEntries, parent), owner_(owner), player_(channel()) {
    setObjectName(QStringLiteral("CSenDisp"));
    setAccessibleName(QStringLiteral("CSenDisp"));
    channel().SetTraceClass("CSenDisp");
}

CSenDisp::~CSenDisp() {
    StopPlay();
}

bool CSenDisp::StartPlay(const std::filesystem::path& path, const Mp4Layout& layout) {
    StopPlay();
    relay_ = new PlayRelay(owner_.data(), this);
    target_ = std::make_unique<QtMsgTarget>(relay_.data());
    bool started = player_.StartPlay(path, layout, target_.get(), [this](VideoChannel&) {
        return CreatePresenter() != kDisplayNone;
    });
    // A failed start still made a relay and a target, and StopPlay releases them.
    if (!started) StopPlay();
    return started;
}

void CSenDisp::StopPlay() {
    player_.StopPlay();
    target_.reset();
    delete relay_.data();
    update();
}

}  // namespace kx

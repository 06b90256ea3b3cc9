/*
 * Disables the dialog, shows the wait pointer and runs work on a std::thread. Meanwhile a local
 * event loop spins until that thread posts a message to a DoneReceiver. Then the thread is joined,
 * the cursor is restored and the dialog gets back its earlier enabled state.
 */
#include "ui/skin/BusyTask.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>
#include <thread>

#include "platform/qt/PostMsg.h"

namespace kx {
namespace {

// Ends the wait loop when the worker posts that it is done.
class DoneReceiver : public QObject {
  public:
    explicit DoneReceiver(QEventLoop& loop) : loop_(loop) {}

  protected:
    bool event(QEvent* event) override {
        // Any message of the posted event type counts as done.
        if (event->type() == MsgEvent::EventType()) {
            done_ = true;
            loop_.quit();
            return true;
        }
        return QObject::event(event);
    }

  public:
    bool done_ = false;

  private:
    QEventLoop& loop_;
};

}  // namespace

void RunBusy(QWidget* dialog, const std::function<void()>& work) {
    // Remembered so that a dialog already disabled stays disabled afterwards.
    const bool wasEnabled = dialog && dialog->isEnabled();
    if (dialog) dialog->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    QEventLoop loop;
    DoneReceiver receiver(loop);
    std::thread worker([&work, &receiver] {
        work();
        // Posting rather than calling directly makes done_ and quit run on the user-interface
        // thread.
        postMsg(&receiver, Msg::CommandOk, 0, 0);
    });
    while (!receiver.done_) loop.exec();
    worker.join();

    QApplication::restoreOverrideCursor();
    if (dialog && wasEnabled) dialog->setEnabled(true);
}

}  // namespace kx

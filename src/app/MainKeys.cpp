/*
 * Binds the viewer's key actions to the main view: Escape leaves whichever full view is on, the
 * temperature key refreshes the tool bar's info, and play/pause and the two step keys act on the
 * player through the view's port.
 */
#include "app/MainKeys.h"

#include <QApplication>

#include "app/CMainView.h"
#include "app/ViewerKeyFilter.h"
#include "platform/qt/PostMsg.h"
#include "ui/library/CToolBarDlg.h"

namespace kx {
namespace {

// Does nothing without a recording; otherwise the wait cursor shows while the action runs, and is
// restored after it.
void RunOnPlayer(CMainView* view, void (*action)(PlayerPort&)) {
    PlayerPort& player = view->playerPort();
    if (!player.HasRecording()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    action(player);
    QApplication::restoreOverrideCursor();
}

}  // namespace

void ConnectMainKeys(ViewerKeyFilter& filter, CMainView& view) {
    // The handlers keep a raw pointer to the view, so the view must outlive the filter's use of
    // them.
    CMainView* target = &view;
    // Video is checked first, so if both full views were flagged Escape posts for the video one;
    // with neither on it does nothing.
    filter.SetHandler(KeyAction::Escape, [target] {
        if (target->videoFullView())
            postMsg(target, Msg::FullView, kFullViewVideo, 1);
        else if (target->mapFullView())
            postMsg(target, Msg::FullView, kFullViewMap, 1);
    });
    // The tool bar shows the temperature text from now on, without waiting for a repaint.
    filter.SetTemperatureHandler([target] { target->toolBar()->RefreshInfo(); });
    filter.SetHandler(KeyAction::PlayPause, [target] {
        RunOnPlayer(target, [](PlayerPort& player) { player.TogglePlay(); });
    });
    filter.SetHandler(KeyAction::StepBackward, [target] {
        RunOnPlayer(target, [](PlayerPort& player) { player.Step(true); });
    });
    filter.SetHandler(KeyAction::StepForward, [target] {
        RunOnPlayer(target, [](PlayerPort& player) { player.Step(false); });
    });
}

}  // namespace kx

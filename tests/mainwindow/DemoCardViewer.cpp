/*
 * Makes a demo card with short, small recordings on one volume and writes text files under the
 * names of recordings that must not play. It then starts the viewer and takes its real file list,
 * control and timeline panels, with the control panel's warnings recorded. The helpers find a row
 * by name, activate it and wait until the control panel plays it.
 */
#include "mainwindow/DemoCardViewer.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/PlayChange.h"
#include "demo/DemoCard.h"
#include "ui/library/CFileListDlg.h"
#include "ui/player/panel/CDispCtrlDlg.h"
#include "ui/timeline/CTimeLineDlg.h"

namespace kx::test {

DemoCardViewer::DemoCardViewer(const std::vector<std::string>& unplayable, bool watch)
    : fixture({"cardA"}, 1, watch) {
    demo::CardOptions options;
    // Two-second clips at 160x90 for the front camera and 96x54 for the rear.
    options.seconds = 2;
    options.frontWidth = 160;
    options.frontHeight = 90;
    options.rearWidth = 96;
    options.rearHeight = 54;
    const demo::CardResult card = demo::MakeDemoCard(fixture.Volume("cardA"), options);
    EXPECT_TRUE(card.ok) << card.error;
    for (const std::string& name : unplayable)
        WriteFileBytes(Record() / (name + ".mp4"), "torn, not a recording");
    fixture.StartUp();
    CMainView& view = fixture.View();
    // dynamic_cast gives null for a panel of another type; the check below reports that.
    list = dynamic_cast<CFileListDlg*>(view.fileListPanel());
    control = dynamic_cast<CDispCtrlDlg*>(view.controlPanel());
    timeline = dynamic_cast<CTimeLineDlg*>(view.timelinePanel());
    EXPECT_TRUE(list && control && timeline);
    PanelDialogs dialogs;
    // Warnings go to warnings_ in order instead of being shown.
    dialogs.warn = [this](QWidget*, const QString& text) { warnings_.push_back(text); };
    control->SetDialogs(std::move(dialogs));
    // Clears the busy flag after start-up, so each test begins with the viewer not busy.
    ViewerPlayChange().SetBusy(false);
}

std::filesystem::path DemoCardViewer::Record() const {
    return fixture.Volume("cardA") / "KX-TMQ4" / "Record";
}

int DemoCardViewer::RowOf(const std::string& name) const {
    // Searches the panel's rows in shown order; gives -1 when the name is not listed.
    for (std::size_t row = 0; row < list->Rows().size(); ++row)
        if (list->Rows()[row]->name == name) return static_cast<int>(row);
    return -1;
}

void DemoCardViewer::Activate(const std::string& name) {
    const int row = RowOf(name);
    EXPECT_GE(row, 0) << name << " is not listed";
    list->ActivateRow(row);
    MainWindowFixture::Process();
}

bool DemoCardViewer::WaitPlaying(const std::string& name, int ms) {
    // qWaitFor keeps events running and polls until the control panel has started with that
    // recording in front; it gives false after ms milliseconds.
    return QTest::qWaitFor([&] { return control->started() && control->frontName() == name; }, ms);
}

}  // namespace kx::test

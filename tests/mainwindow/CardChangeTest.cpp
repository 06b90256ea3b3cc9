// Card changes as the viewer sees them: the tool bar's texts, the drive menu, the card change
// handler and folder volumes inserted and removed while the viewer runs.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QElapsedTimer>
#include <QTest>

#include "format/FormatTargets.h"
#include "mainwindow/MainWindowFixture.h"
#include "ui/format/CFmtDlg.h"
#include "ui/library/CToolBarDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnMenu.h"

namespace kx {
namespace {

using test::MainWindowFixture;

// The volume path as text, the prefix the tool bar and the drive menu put before the model name.
QString Root(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

TEST(CardChangeTest, TheToolBarNamesTheSelectedCard) {
    // make fills the empty volume with card contents, or is null to leave it empty. A null model
    // means the button must read "NO SDCard" and be disabled.
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
        const char* model;  // null: no card at all
        bool settingsEnabled;
    };
    // Both the card without identity and the other model show "NONE" with settings disabled; only
    // the camera card enables the settings button.
    const Case cases[] = {
        {"no card", nullptr, nullptr, false},
        {"card without identity", test::MakeUnknownCard, "NONE", false},
        {"card of another maker's model",
         [](const std::filesystem::path& root) { test::MakeCameraCard(root, "ZEL KX-TMW8"); },
         "NONE", false},
        {"camera card", [](const std::filesystem::path& root) { test::MakeCameraCard(root); },
         "KX-TMQ4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so cases share neither volumes nor settings.
        MainWindowFixture fixture({"cardA"});
        if (c.make) c.make(fixture.Volume("cardA"));
        CToolBarDlg* toolBar = fixture.View().toolBar();
        CKvnToolBut* card = toolBar->cardButton();
        if (!c.model) {
            EXPECT_EQ(card->text(), QStringLiteral("NO SDCard"));
            EXPECT_FALSE(card->isEnabled());
        } else {
            // For example "<volume path> NONE": the root path, one space, then the model.
            EXPECT_EQ(card->text(), Root(fixture.Volume("cardA")) + " " + c.model);
            EXPECT_TRUE(card->isEnabled());
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(card);
        ASSERT_NE(accessible, nullptr);
        // The accessible name must match the visible text, so assistive tools read what is shown.
        EXPECT_EQ(accessible->text(QAccessible::Name), card->text());
        EXPECT_EQ(toolBar->settingsButton()->isEnabled(), c.settingsEnabled);
        EXPECT_EQ(toolBar->accessibleName(), QStringLiteral("CToolBarDlg"));
    }
}

TEST(CardChangeTest, TheFormatButtonOpensTheFormatDialog) {
    MainWindowFixture fixture({"cardA"});
    test::TempDir dir;
    // The devices file holds only a comment line, and the variable points the format code at it,
    // so no removable device is offered and OK stays disabled.
    test::WriteFileBytes(dir / "devices.txt", "# no removable device\n");
    qputenv(format::kFormatDevicesVariable, (dir / "devices.txt").string().c_str());
    fixture.View().toolBar()->formatButton()->click();
    MainWindowFixture::Process();
    // Unset only after the click has been processed, so the dialog has already read it and later
    // tests do not see it.
    qunsetenv(format::kFormatDevicesVariable);
    auto* dialog = fixture.Frame().findChild<CFmtDlg*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_FALSE(dialog->okButton()->isEnabled());
    // Closes the modal dialog before the fixture is torn down.
    dialog->reject();
}

TEST(CardChangeTest, TheDriveMenuRescansOnlyForAnotherCard) {
    MainWindowFixture fixture({"cardA", "cardB"});
    test::MakeCameraCard(fixture.Volume("cardA"));
    test::MakeUnknownCard(fixture.Volume("cardB"));
    // From here on, panels.calls logs the panel actions the view triggers, so each step can check
    // exactly which ones ran.
    fixture.UsePanelRecorders();
    CToolBarDlg* toolBar = fixture.View().toolBar();
    // Precondition: at start-up the camera card on cardA is selected, and its Record folder under
    // the model folder is the record folder.
    ASSERT_EQ(fixture.settings.recordFolder(), fixture.Volume("cardA") / "KX-TMQ4" / "Record");

    toolBar->ShowDriveMenu();
    CKvnMenu* menu = toolBar->driveMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->ItemCount(), 2);
    EXPECT_EQ(menu->Item(0)->text(), Root(fixture.Volume("cardA")) + " KX-TMQ4");
    EXPECT_EQ(menu->Item(1)->text(), Root(fixture.Volume("cardB")) + " NONE");

    // The card already selected, whose folder is shown: nothing is rescanned.
    menu->ClickItem(0, false);
    // Lets any posted reaction run before checking that none happened.
    MainWindowFixture::Process();
    EXPECT_TRUE(fixture.panels.calls.empty());

    toolBar->ShowDriveMenu();
    toolBar->driveMenu()->ClickItem(1, false);
    MainWindowFixture::Process();
    // Order matters: playback is stopped and the timeline cleared before the list is rescanned.
    EXPECT_EQ(fixture.panels.calls, (std::vector<std::string>{"stop", "timeline:clear", "rescan"}));
    // The new record path is built from cardB's volume with the same model folder name, even
    // though cardB shows "NONE".
    EXPECT_EQ(fixture.settings.recordFolder(), fixture.Volume("cardB") / "KX-TMQ4" / "Record");
    EXPECT_EQ(toolBar->cardButton()->text(), Root(fixture.Volume("cardB")) + " NONE");
    EXPECT_FALSE(toolBar->settingsButton()->isEnabled());
}

TEST(CardChangeTest, TheCardChangeHandlerFollowsItsActions) {
    MainWindowFixture fixture({"cardA"});
    test::MakeCameraCard(fixture.Volume("cardA"));
    fixture.UsePanelRecorders();
    CMainView& view = fixture.View();
    const auto cardFolder = fixture.Volume("cardA") / "KX-TMQ4" / "Record";
    // Points the record folder away from the card, so that selecting the card is a visible change.
    fixture.settings.SetRecordFolder("/somewhere/else");
    // A file name is set so that clearing it on selection can be checked.
    view.toolBar()->SetFileName(QStringLiteral("20240102_030405_NF"));

    // The "nothing" action triggers no panel action at all.
    fixture.Post(&view, Msg::CardChanged, kCardActionNothing, 0);
    EXPECT_TRUE(fixture.panels.calls.empty());

    // Select with the folder form: the record folder becomes the card's model Record folder, the
    // panels are stopped, cleared and rescanned, and the file name is emptied.
    fixture.Post(&view, Msg::CardChanged, kCardActionSelectFolder, kCardFormFolder);
    EXPECT_EQ(fixture.settings.recordFolder(), cardFolder);
    EXPECT_EQ(fixture.panels.calls, (std::vector<std::string>{"stop", "timeline:clear", "rescan"}));
    EXPECT_EQ(view.toolBar()->fileName(), QString());

    // Form 1: the recordings lie in the card's root.
    fixture.panels.calls.clear();
    fixture.Post(&view, Msg::CardChanged, kCardActionSelectAndRefresh, kCardFormRoot);
    EXPECT_EQ(fixture.settings.recordFolder(), fixture.Volume("cardA"));
    EXPECT_EQ(fixture.panels.calls.back(), "rescan");

    fixture.panels.calls.clear();
    // A refresh alone leaves the record folder as the root form left it and triggers no panel
    // action.
    fixture.Post(&view, Msg::CardChanged, kCardActionRefresh, kCardFormFolder);
    EXPECT_TRUE(fixture.panels.calls.empty());
    EXPECT_EQ(fixture.settings.recordFolder(), fixture.Volume("cardA"));
}

// Waits for a condition while the event loop runs; the watcher lists folder volumes every
// half second, so a change must be seen well within the time allowed here.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms while qWait keeps the event loop running. It returns false once more than
    // ms milliseconds pass; the default of 5000 is ten watcher rounds.
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(50);
    }
    return true;
}

TEST(CardChangeTest, AFolderVolumeInsertedAndRemovedWhileTheViewerRuns) {
    // watch=true turns on the volume watcher; both volumes start empty, hence "NO SDCard".
    MainWindowFixture fixture({"cardA", "cardB"}, 1, /*watch=*/true);
    // The frame is created before any volume changes, so the watcher's reactions reach a running
    // window.
    fixture.Frame();
    const auto local = fixture.settings.BrowseFolder();
    fixture.UsePanelRecorders();
    CToolBarDlg* toolBar = fixture.View().toolBar();
    ASSERT_EQ(toolBar->cardButton()->text(), QStringLiteral("NO SDCard"));
    // Kept so that the end can show that the start-up record folder was the browse folder.
    const auto localFolder = fixture.settings.recordFolder();

    // Inserted while a local folder is shown: it becomes the selected card and is listed.
    test::MakeCameraCard(fixture.Volume("cardB"));
    // The button becoming enabled is the sign that the watcher has seen and selected the new card.
    ASSERT_TRUE(WaitFor([&] { return toolBar->cardButton()->isEnabled(); }));
    EXPECT_EQ(toolBar->cardButton()->text(), Root(fixture.Volume("cardB")) + " KX-TMQ4");
    EXPECT_EQ(fixture.settings.recordFolder(), fixture.Volume("cardB") / "KX-TMQ4" / "Record");
    EXPECT_EQ(fixture.panels.calls.back(), "rescan");

    // A second card while the first one's recordings are shown: nothing else changes.
    fixture.panels.calls.clear();
    test::MakeCameraCard(fixture.Volume("cardA"));
    // Waits until the watcher lists both cards, then pumps events so that any reaction would show
    // in panels.calls before checking that none came.
    ASSERT_TRUE(WaitFor([&] { return fixture.cards->cards().size() == 2; }));
    MainWindowFixture::Process();
    EXPECT_TRUE(fixture.panels.calls.empty());
    EXPECT_EQ(fixture.cards->selectedCard(), fixture.Volume("cardB"));

    // The shown card pulled: the other one is selected and listed.
    std::filesystem::remove_all(fixture.Volume("cardB"));
    // The selection is waited for first; the record folder is waited for separately, since it may
    // follow a little later.
    ASSERT_TRUE(WaitFor([&] { return fixture.cards->selectedCard() == fixture.Volume("cardA"); }));
    ASSERT_TRUE(WaitFor([&] {
        return fixture.settings.recordFolder() == fixture.Volume("cardA") / "KX-TMQ4" / "Record";
    }));
    EXPECT_EQ(toolBar->cardButton()->text(), Root(fixture.Volume("cardA")) + " KX-TMQ4");

    // The last card pulled: back to the local folder, "NO SDCard".
    std::filesystem::remove_all(fixture.Volume("cardA"));
    ASSERT_TRUE(WaitFor([&] { return !toolBar->cardButton()->isEnabled(); }));
    EXPECT_EQ(toolBar->cardButton()->text(), QStringLiteral("NO SDCard"));
    // Once no card is left, the record folder returns to the browse folder.
    EXPECT_EQ(fixture.settings.recordFolder(), local);
    EXPECT_EQ(localFolder, local);
}

}  // namespace
}  // namespace kx

/*
 * Tests how CardDiscovery finds camera cards among the volumes a FolderVolumeProvider lists, in
 * that order. A volume counts as a card in folder form when it holds KX-TMQ4/Record as a folder,
 * or in root form when its setup.cfg has contents the recogniser accepts. Arrival, removal and
 * drive menu choices return a CardChange, and PlanCardChange turns its action, the selected card,
 * the form and the shown folder into the steps to run. MountWatcher tests poll folder volumes from
 * a background watcher and check that its destructor ends the watch.
 */
#include "library/CardDiscovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "base/ViewerSettings.h"
#include "library/MountWatcher.h"
#include "platform/VolumeProvider.h"
#include "support/TempDir.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Each volume is a subfolder of a private temporary folder. Volumes lists the given names even if
// their folders do not exist, and the list order decides which card is found first.
class CardDiscoveryTest : public testing::Test {
  protected:
    fs::path Volume(const std::string& name) const { return dir_ / name; }
    // A card of this camera: its card folder with the Record folder.
    fs::path InsertCard(const std::string& name) {
        fs::create_directories(Volume(name) / "KX-TMQ4" / "Record");
        return Volume(name);
    }
    // A volume with only DCIM is never recognised as a card.
    fs::path InsertStick(const std::string& name) {
        fs::create_directories(Volume(name) / "DCIM");
        return Volume(name);
    }
    void Remove(const std::string& name) { fs::remove_all(Volume(name)); }
    // The machine's removable volumes, in this order, whichever of them exist.
    FolderVolumeProvider Volumes(const std::vector<std::string>& names) const {
        std::vector<fs::path> folders;
        for (const std::string& name : names) folders.push_back(Volume(name));
        return FolderVolumeProvider(folders);
    }
    fs::path BrowseFolder() const { return dir_ / "browse"; }

    test::TempDir dir_;
};

TEST_F(CardDiscoveryTest, SearchRecognisesBothFormsAndNothingElse) {
    InsertStick("stick");
    InsertCard("card");
    fs::create_directories(Volume("qt8800"));
    test::WriteFileBytes(Volume("qt8800") / "setup.cfg",
                         std::string("QT8800S-1.2") + '\0' + "rest");
    fs::create_directories(Volume("short"));
    test::WriteFileBytes(Volume("short") / "setup.cfg", "QT35");
    fs::create_directories(Volume("qt350"));
    test::WriteFileBytes(Volume("qt350") / "setup.cfg", "QT350");
    fs::create_directories(Volume("other"));
    test::WriteFileBytes(Volume("other") / "setup.cfg", "QT8800X and more text");
    fs::create_directories(Volume("file"));
    test::WriteFileBytes(Volume("file") / "KX-TMQ4", "not a folder");

    // absent has no folder and is skipped. In file, KX-TMQ4 is a regular file, so that volume is
    // not a card.
    FolderVolumeProvider volumes =
        Volumes({"stick", "qt8800", "short", "card", "qt350", "other", "file", "absent"});
    CardDiscovery discovery(volumes);
    int form = kCardFormNone;
    EXPECT_TRUE(discovery.SearchCards(form));
    EXPECT_EQ(discovery.cards(),
              (std::vector<fs::path>{Volume("qt8800"), Volume("card"), Volume("qt350")}));
    // qt8800 comes first in the volume order, so its form is reported even though card uses the
    // folder form.
    EXPECT_EQ(form, kCardFormRoot);  // the form of the first card found
    EXPECT_EQ(RecognizeCard(Volume("card")), kCardFormFolder);
    EXPECT_EQ(CardRecordFolder(Volume("card"), kCardFormFolder),
              Volume("card") / "KX-TMQ4" / "Record");
    // For the root form, the record folder is the volume itself.
    EXPECT_EQ(CardRecordFolder(Volume("qt350"), kCardFormRoot), Volume("qt350"));

    FolderVolumeProvider none = Volumes({"stick", "absent"});
    CardDiscovery nothing(none);
    int untouched = kCardFormNone;
    // When no card is found, SearchCards returns false and leaves the form as it was.
    EXPECT_FALSE(nothing.SearchCards(untouched));
    EXPECT_EQ(untouched, kCardFormNone);
}

TEST_F(CardDiscoveryTest, StartUpPlugsIntoTheSettingsLoad) {
    InsertCard("E");
    FolderVolumeProvider volumes = Volumes({"D", "E"});
    CardDiscovery discovery(volumes);
    ViewerSettings settings;
    fs::create_directories(dir_ / "Documents" / "KX-TMQ4");
    test::WriteFileBytes(dir_ / "Documents" / "KX-TMQ4" / "setup.ini",
                         "[setup]\nfilepath=" + BrowseFolder().string() + "\n");
    // The card found on E overrides the filepath that setup.ini gives.
    settings.Load({dir_ / "Documents", dir_ / "Videos", dir_ / "bin"}, "1.05", 1,
                  StartUpCardSearch(discovery));
    EXPECT_EQ(discovery.selectedCard(), Volume("E"));
    EXPECT_EQ(settings.recordFolder(), Volume("E") / "KX-TMQ4" / "Record");
    // The export folder still comes from movepath (its default), not from the card.
    EXPECT_EQ(settings.exportFolder(), dir_ / "Videos" / "Videos");

    Remove("E");
    CardDiscovery noCard(volumes);
    ViewerSettings without;
    without.Load({dir_ / "Documents", dir_ / "Videos", dir_ / "bin"}, "1.05", 1,
                 StartUpCardSearch(noCard));
    EXPECT_TRUE(noCard.selectedCard().empty());
    // Without a card, the record folder falls back to filepath from setup.ini.
    EXPECT_EQ(without.recordFolder(), BrowseFolder());

    fs::remove(dir_ / "Documents" / "KX-TMQ4" / "setup.ini");
    ViewerSettings defaults;
    defaults.Load({dir_ / "Documents", dir_ / "Videos", dir_ / "bin"}, "1.05", 1,
                  StartUpCardSearch(noCard));
    // With neither a card nor setup.ini, the record folder falls back to the same Videos/Videos
    // default as the export folder.
    EXPECT_EQ(defaults.recordFolder(), dir_ / "Videos" / "Videos");
}

TEST_F(CardDiscoveryTest, ArrivalWhileACardIsShownOnlyExtendsTheList) {
    InsertCard("D");
    FolderVolumeProvider volumes = Volumes({"D", "E"});
    CardDiscovery discovery(volumes);
    // ChooseAtStartUp takes a callback for the browse folder and returns the record folder it
    // picked, here D's.
    fs::path record = discovery.ChooseAtStartUp([&] { return BrowseFolder(); });
    InsertCard("E");
    // The shown folder is on the selected card, so no change is returned, although E is still
    // added to the list.
    EXPECT_FALSE(discovery.OnArrival(record));
    EXPECT_EQ(discovery.cards(), (std::vector<fs::path>{Volume("D"), Volume("E")}));
    EXPECT_EQ(discovery.selectedCard(), Volume("D"));
}

TEST_F(CardDiscoveryTest, ArrivalWhileALocalFolderIsShownSelectsTheNewCard) {
    InsertCard("D");
    FolderVolumeProvider volumes = Volumes({"D", "E"});
    CardDiscovery discovery(volumes);
    discovery.ChooseAtStartUp([&] { return BrowseFolder(); });
    const fs::path local = BrowseFolder();  // the user picked a local folder since
    InsertCard("E");
    // The shown folder is not on any card, so the new card E is selected and the view must be
    // refreshed.
    std::optional<CardChange> change = discovery.OnArrival(local);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->action, kCardActionSelectAndRefresh);
    EXPECT_EQ(change->form, kCardFormFolder);
    EXPECT_EQ(discovery.selectedCard(), Volume("E"));
    CardChangeSteps steps =
        PlanCardChange(change->action, discovery.selectedCard(), change->form, local);
    EXPECT_EQ(steps.recordFolder, Volume("E") / "KX-TMQ4" / "Record");
    EXPECT_TRUE(steps.resetAndRescan);
    EXPECT_TRUE(steps.refreshToolBar);

    // A stick arriving changes nothing.
    InsertStick("F");
    FolderVolumeProvider more = Volumes({"D", "E", "F"});
    // A fresh discovery over D, E and F starts with D selected. The arrival still yields a change
    // object, but F is a stick, so the card list stays as before.
    CardDiscovery same(more);
    same.ChooseAtStartUp([&] { return BrowseFolder(); });
    std::optional<CardChange> again = same.OnArrival(local);
    ASSERT_TRUE(again);
    EXPECT_EQ(same.selectedCard(), Volume("D"));  // the lists agree: the selection stays
}

TEST_F(CardDiscoveryTest, RemovingTheShownCardSelectsTheOtherOne) {
    InsertCard("D");
    InsertCard("E");
    FolderVolumeProvider volumes = Volumes({"D", "E"});
    CardDiscovery discovery(volumes);
    fs::path record = discovery.ChooseAtStartUp([&] { return BrowseFolder(); });
    EXPECT_EQ(record, Volume("D") / "KX-TMQ4" / "Record");
    Remove("D");
    // OnRemoval can rewrite the shown folder it is given, as the fallback test below shows when
    // record becomes the browse folder.
    std::optional<CardChange> change = discovery.OnRemoval(record, [&] { return BrowseFolder(); });
    ASSERT_TRUE(change);
    EXPECT_EQ(change->action, kCardActionSelectAndRefresh);
    EXPECT_EQ(discovery.selectedCard(), Volume("E"));
    CardChangeSteps steps =
        PlanCardChange(change->action, discovery.selectedCard(), change->form, record);
    EXPECT_EQ(steps.recordFolder, Volume("E") / "KX-TMQ4" / "Record");
}

TEST_F(CardDiscoveryTest, RemovingTheOnlyCardWhileALocalFolderIsShown) {
    InsertCard("D");
    FolderVolumeProvider volumes = Volumes({"D"});
    CardDiscovery discovery(volumes);
    discovery.ChooseAtStartUp([&] { return BrowseFolder(); });
    fs::path record = dir_ / "local";
    Remove("D");
    // record is a local folder, not on D, so it is left alone and only the tool bar needs
    // refreshing.
    std::optional<CardChange> change = discovery.OnRemoval(record, [&] { return BrowseFolder(); });
    ASSERT_TRUE(change);
    EXPECT_EQ(change->action, kCardActionRefresh);
    EXPECT_EQ(record, dir_ / "local");
    EXPECT_TRUE(discovery.selectedCard().empty());
    CardChangeSteps steps =
        PlanCardChange(change->action, discovery.selectedCard(), change->form, record);
    EXPECT_FALSE(steps.recordFolder);
    EXPECT_FALSE(steps.resetAndRescan);
    EXPECT_TRUE(steps.refreshToolBar);  // which now shows "NO SDCard"
}

TEST_F(CardDiscoveryTest, RemovingTheOnlyCardWhileItIsShownFallsBackToTheBrowseFolder) {
    InsertCard("D");
    FolderVolumeProvider volumes = Volumes({"D"});
    CardDiscovery discovery(volumes);
    fs::path record = discovery.ChooseAtStartUp([&] { return BrowseFolder(); });
    Remove("D");
    std::optional<CardChange> change = discovery.OnRemoval(record, [&] { return BrowseFolder(); });
    ASSERT_TRUE(change);
    EXPECT_EQ(change->action, kCardActionSelectAndRefresh);
    // The shown folder was on the removed card and no other card is left, so OnRemoval replaced it
    // with the browse folder from the callback.
    EXPECT_EQ(record, BrowseFolder());
    CardChangeSteps steps =
        PlanCardChange(change->action, discovery.selectedCard(), change->form, record);
    EXPECT_FALSE(steps.recordFolder);  // no card: the folder set by the removal stays
    EXPECT_TRUE(steps.resetAndRescan);
}

TEST_F(CardDiscoveryTest, RemovingAnotherCardKeepsTheSelection) {
    InsertCard("D");
    InsertCard("E");
    FolderVolumeProvider volumes = Volumes({"D", "E"});
    CardDiscovery discovery(volumes);
    fs::path record = discovery.ChooseAtStartUp([&] { return BrowseFolder(); });
    Remove("E");
    // E was not the shown card, so only the tool bar is refreshed and record still points into D.
    std::optional<CardChange> change = discovery.OnRemoval(record, [&] { return BrowseFolder(); });
    ASSERT_TRUE(change);
    EXPECT_EQ(change->action, kCardActionRefresh);
    EXPECT_EQ(discovery.selectedCard(), Volume("D"));
    EXPECT_EQ(record, Volume("D") / "KX-TMQ4" / "Record");
}

TEST_F(CardDiscoveryTest, DriveMenuChoice) {
    InsertCard("D");
    fs::create_directories(Volume("E"));
    test::WriteFileBytes(Volume("E") / "setup.cfg", "QT350");
    FolderVolumeProvider volumes = Volumes({"D", "E"});
    CardDiscovery discovery(volumes);
    fs::path record = discovery.ChooseAtStartUp([&] { return BrowseFolder(); });

    // Index 0 is the card already selected and record is its folder, so the plan sets nothing and
    // does not rescan.
    std::optional<CardChange> same = discovery.ChooseCard(0);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->action, kCardActionSelectFolder);
    EXPECT_EQ(same->form, kCardFormFolder);
    CardChangeSteps noRescan =
        PlanCardChange(same->action, discovery.selectedCard(), same->form, record);
    EXPECT_FALSE(noRescan.resetAndRescan);
    EXPECT_FALSE(noRescan.recordFolder);

    // E holds a setup.cfg the recogniser accepts, so it is a root form card and its record folder
    // is the volume itself.
    std::optional<CardChange> other = discovery.ChooseCard(1);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->action, kCardActionSelectAndRefresh);
    EXPECT_EQ(other->form, kCardFormRoot);
    EXPECT_EQ(discovery.selectedCard(), Volume("E"));
    CardChangeSteps steps =
        PlanCardChange(other->action, discovery.selectedCard(), other->form, record);
    EXPECT_EQ(steps.recordFolder, Volume("E"));
    EXPECT_TRUE(steps.resetAndRescan);

    // An index past the end of the card list yields no change.
    EXPECT_FALSE(discovery.ChooseCard(2));
}

TEST(CardChange, PlanOfEachAction) {
    const fs::path card = "/media/card";
    const fs::path cardFolder = card / "KX-TMQ4" / "Record";
    // Nothing, SelectFolder and Refresh with a folder elsewhere. SelectFolder with form 0 points
    // at card/KX-TMQ4/Record and rescans, but does nothing when that folder is already shown.
    CardChangeSteps nothing = PlanCardChange(kCardActionNothing, card, 0, "/x");
    EXPECT_FALSE(nothing.recordFolder || nothing.resetAndRescan || nothing.refreshToolBar);

    CardChangeSteps select = PlanCardChange(kCardActionSelectFolder, card, 0, "/x");
    EXPECT_EQ(select.recordFolder, cardFolder);
    EXPECT_TRUE(select.resetAndRescan);
    EXPECT_FALSE(select.refreshToolBar);

    CardChangeSteps already = PlanCardChange(kCardActionSelectFolder, card, 0, cardFolder);
    EXPECT_FALSE(already.recordFolder || already.resetAndRescan || already.refreshToolBar);

    // With no selected card, SelectFolder sets no folder yet still asks for a rescan.
    CardChangeSteps noCard = PlanCardChange(kCardActionSelectFolder, "", 0, "/x");
    EXPECT_FALSE(noCard.recordFolder);
    EXPECT_TRUE(noCard.resetAndRescan);

    // With form 1 the target is the volume itself, which differs from the shown cardFolder, so it
    // is set and rescanned along with the tool bar refresh.
    CardChangeSteps both = PlanCardChange(kCardActionSelectAndRefresh, card, 1, cardFolder);
    EXPECT_EQ(both.recordFolder, card);
    EXPECT_TRUE(both.resetAndRescan && both.refreshToolBar);

    CardChangeSteps refresh = PlanCardChange(kCardActionRefresh, card, 0, "/x");
    EXPECT_FALSE(refresh.recordFolder || refresh.resetAndRescan);
    EXPECT_TRUE(refresh.refreshToolBar);
}

TEST(CardChange, FolderOnVolume) {
    // A trailing slash on either side is ignored. The volume must end at a path component, so
    // card2 is not on card, a parent is not on its child, and an empty folder is on nothing.
    EXPECT_TRUE(IsOnVolume("/media/card/KX-TMQ4/Record", "/media/card"));
    EXPECT_TRUE(IsOnVolume("/media/card", "/media/card/"));
    EXPECT_TRUE(IsOnVolume("/media/card/", "/media/card"));
    EXPECT_FALSE(IsOnVolume("/media/card2/KX-TMQ4", "/media/card"));
    EXPECT_FALSE(IsOnVolume("/media", "/media/card"));
    EXPECT_FALSE(IsOnVolume("", "/media/card"));
}

// Collects watcher events under a lock. WaitFor blocks until at least count events have arrived,
// giving up after 10 s and returning false so the ASSERT fails instead of hanging.
class EventLog {
  public:
    void Add(VolumeEvent event) {
        std::lock_guard guard(lock_);
        events_.push_back(event);
        changed_.notify_all();
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(10),
                                 [&] { return events_.size() >= count; });
    }
    std::vector<VolumeEvent> events() {
        std::lock_guard guard(lock_);
        return events_;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<VolumeEvent> events_;
};

TEST(MountWatcher, ReportsArrivalAndRemovalOfFolderVolumes) {
    test::TempDir dir;
    FolderVolumeProvider volumes({dir / "card"});
    EventLog log;
    {
        // The last argument is the 20 ms polling interval. The lock in EventLog lets the callback
        // be called from the watcher's own thread.
        MountWatcher watcher(
            volumes, [&](VolumeEvent event) { log.Add(event); }, std::chrono::milliseconds(20));
        // The folder is created only after the watcher has started, so it is seen as an arrival.
        fs::create_directories(dir / "card");
        ASSERT_TRUE(log.WaitFor(1));
        fs::remove_all(dir / "card");
        ASSERT_TRUE(log.WaitFor(2));
    }
    EXPECT_EQ(log.events(), (std::vector<VolumeEvent>{VolumeEvent::Arrival, VolumeEvent::Removal}));
}

TEST(MountWatcher, StopsPromptlyOnTheMountTable) {
    // The real source waits on the mount table without a timeout; the destructor must still
    // end the thread.
    SystemVolumeProvider volumes;
    EventLog log;
    {
        // Built and destroyed at once. The test only finishes if the destructor ends a watch that
        // has no timeout of its own.
        MountWatcher watcher(volumes, [&](VolumeEvent event) { log.Add(event); });
    }
    SUCCEED();
}

}  // namespace
}  // namespace kx

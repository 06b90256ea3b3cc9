/*
 * Checks ViewerSettings. Load points it at a KX-TMQ4 folder under the documents folder, fills it
 * from that folder's setup.ini and clears leftover scratch files, with folders under the videos
 * folder as defaults. The fixture builds all startup folders inside a temporary directory. Setters
 * write single keys back to setup.ini only when the value changes, and the step and packet scratch
 * files live in the same settings folder. When that folder cannot be made, Load keeps its defaults
 * and every file operation fails.
 */
#include "base/ViewerSettings.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace kx {
namespace {

class ViewerSettingsTest : public testing::Test {
  protected:
    // Documents, videos and program folders, in the order StartupFolders takes them.
    StartupFolders Folders() const { return {dir_ / "Documents", dir_ / "Videos", dir_ / "bin"}; }
    std::filesystem::path SettingsFolder() const { return dir_ / "Documents" / "KX-TMQ4"; }
    void WriteSetupIni(std::string_view text) {
        std::filesystem::create_directories(SettingsFolder());
        test::WriteFileBytes(SettingsFolder() / "setup.ini", text);
    }

    test::TempDir dir_;
    ViewerSettings settings_;
};

TEST_F(ViewerSettingsTest, DefaultsWithoutASetupFile) {
    settings_.Load(Folders(), "1.05", 1);
    EXPECT_EQ(settings_.settingsFolder(), SettingsFolder());
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFolder()));
    EXPECT_EQ(settings_.recordFolder(), dir_ / "Videos" / "Videos");
    EXPECT_EQ(settings_.exportFolder(), dir_ / "Videos" / "Videos");
    EXPECT_EQ(settings_.BrowseFolder(), dir_ / "Videos" / "Videos");
    EXPECT_TRUE(settings_.videoPip());
    // Load also starts the trace file in the settings folder with the given version.
    EXPECT_EQ(test::ReadFileBytes(SettingsFolder() / "trace_sd.txt"), "Version : 1.05\n");
}

TEST_F(ViewerSettingsTest, ExportFolderFallsBackToTheMovePath) {
    WriteSetupIni("[setup]\nmovepath=/media/clips\nvideo_pip=0\n");
    settings_.Load(Folders(), "1.05", 1);
    // With no exportpath key, the export folder takes movepath; video_pip=0 clears videoPip.
    EXPECT_EQ(settings_.exportFolder(), "/media/clips");
    EXPECT_FALSE(settings_.videoPip());
}

TEST_F(ViewerSettingsTest, PathsAreCutTo258Characters) {
    std::string longPath = "/" + std::string(300, 'p');
    WriteSetupIni("[setup]\nexportpath=" + longPath + "\n");
    settings_.Load(Folders(), "1.05", 1);
    // The path is a slash and 300 letters, and only the first 258 characters of the whole path are
    // kept.
    EXPECT_EQ(settings_.exportFolder().string(), longPath.substr(0, 258));
}

TEST_F(ViewerSettingsTest, ExportPathIsWrittenOnlyWhenItChanges) {
    WriteSetupIni("[setup]\r\nexportpath=/a\r\n");
    settings_.Load(Folders(), "1.05", 1);
    auto ini = SettingsFolder() / "setup.ini";
    auto before = std::filesystem::last_write_time(ini);
    // Setting the value already stored leaves setup.ini untouched, as its unchanged write time
    // shows.
    settings_.SetExportFolder("/a");
    EXPECT_EQ(std::filesystem::last_write_time(ini), before);
    settings_.SetExportFolder("/b");
    // The new value replaces the line in place, and the file's CR LF endings are kept.
    EXPECT_EQ(test::ReadFileBytes(ini), "[setup]\r\nexportpath=/b\r\n");
    settings_.SetBrowseFolder("/media/card/KX-TMQ4/Record");
    EXPECT_EQ(settings_.BrowseFolder(), "/media/card/KX-TMQ4/Record");
}

TEST_F(ViewerSettingsTest, GpsTrackExportIsOnOnlyForOneAndWrittenOnlyWhenItChanges) {
    struct Case {
        const char* line;
        bool on;
    };
    // Only the exact value 1 reads as on; a missing key, 0, other numbers, words and an empty
    // value all read as off.
    for (const Case c :
         {Case{"", false}, Case{"export_gps=1\n", true}, Case{"export_gps=0\n", false},
          Case{"export_gps=yes\n", false}, Case{"export_gps=2\n", false},
          Case{"export_gps=-1\n", false}, Case{"export_gps=\n", false}}) {
        SCOPED_TRACE(c.line);
        WriteSetupIni(std::string("[setup]\n") + c.line);
        // A fresh object per case, so each load starts from the newly written file.
        ViewerSettings settings;
        settings.Load(Folders(), "1.05", 1);
        EXPECT_EQ(settings.exportGpsTrack(), c.on);
    }
    WriteSetupIni("[setup]\n");
    settings_.Load(Folders(), "1.05", 1);
    const auto ini = SettingsFolder() / "setup.ini";
    // Off is already what a missing key gives, so nothing is written. Once set, the key stays in
    // the file, and off is written as 0.
    settings_.SetExportGpsTrack(false);
    EXPECT_EQ(test::ReadFileBytes(ini), "[setup]\n");
    settings_.SetExportGpsTrack(true);
    EXPECT_EQ(test::ReadFileBytes(ini), "[setup]\nexport_gps=1\n");
    settings_.SetExportGpsTrack(false);
    EXPECT_EQ(test::ReadFileBytes(ini), "[setup]\nexport_gps=0\n");
}

TEST_F(ViewerSettingsTest, LeftoverScratchFilesAreDeletedAtStartUp) {
    WriteSetupIni("");
    test::WriteFileBytes(SettingsFolder() / "playfile.dat", "old packets");
    test::WriteFileBytes(SettingsFolder() / "stepfile.dat", "old steps");
    // Load deletes both scratch files left from an earlier run.
    settings_.Load(Folders(), "1.05", 1);
    EXPECT_FALSE(std::filesystem::exists(SettingsFolder() / "playfile.dat"));
    EXPECT_FALSE(std::filesystem::exists(SettingsFolder() / "stepfile.dat"));
}

TEST_F(ViewerSettingsTest, StepFileGrowsButNeverShrinks) {
    settings_.Load(Folders(), "1.05", 1);
    auto path = settings_.stepFilePath();
    // Requests of 1000, then 500, then 2000 bytes give file sizes of 1000, 1000 and 2000, and the
    // smaller request returns the same handle. A request of 0 returns null and deletes the file.
    std::FILE* first = settings_.StepFile(1000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::filesystem::file_size(path), 1000u);
    EXPECT_EQ(settings_.StepFile(500), first);
    EXPECT_EQ(std::filesystem::file_size(path), 1000u);
    ASSERT_NE(settings_.StepFile(2000), nullptr);
    EXPECT_EQ(std::filesystem::file_size(path), 2000u);
    EXPECT_EQ(settings_.StepFile(0), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ViewerSettingsTest, PacketFileIsCreatedEmptyAndDeletedOnRelease) {
    settings_.Load(Folders(), "1.05", 1);
    {
        // UniqueFile owns the handle and closes it at the end of this block; the file itself stays
        // until ReleasePacketFile.
        UniqueFile file = settings_.OpenPacketFile();
        ASSERT_NE(file, nullptr);
        EXPECT_GE(std::fputs("packets", file.get()), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(settings_.packetFilePath()));
    settings_.ReleasePacketFile();
    EXPECT_FALSE(std::filesystem::exists(settings_.packetFilePath()));
}

TEST_F(ViewerSettingsTest, AnUnusableSettingsFolderLeavesDefaultsAndNoFiles) {
    // A file where the documents folder should be: nothing can be created below it.
    test::WriteFileBytes(dir_ / "Documents", "not a folder");
    settings_.Load(Folders(), "1.05", 1);
    // Load still sets the default folders even though nothing could be created.
    EXPECT_EQ(settings_.recordFolder(), dir_ / "Videos" / "Videos");
    EXPECT_EQ(settings_.StepFile(100), nullptr);
    EXPECT_EQ(settings_.OpenPacketFile(), nullptr);
    EXPECT_FALSE(settings_.WriteString("movepath", "/x"));
}

TEST(DisplayScale, TwoFrom1440PhysicalPixelsUp) {
    // The scale is 2 from 1440 physical pixels tall up, and 1 below that and for zero.
    EXPECT_EQ(DisplayScaleForScreenHeight(1440), 2);
    EXPECT_EQ(DisplayScaleForScreenHeight(2160), 2);
    EXPECT_EQ(DisplayScaleForScreenHeight(1200), 1);
    EXPECT_EQ(DisplayScaleForScreenHeight(0), 1);
}

// Where the windowing system enlarges the pictures itself (device pixel ratio above 1), the
// display scale stays 1: the interface is never scaled twice.
TEST(DisplayScale, OneWhereTheWindowingSystemAlreadyScales) {
    struct Case {
        int physicalHeight;
        double devicePixelRatio;
        int scale;
    };
    // 1440 at 1.25 gives 1: any ratio above 1 keeps the scale at 1, whatever the height.
    const Case cases[] = {{1440, 1.0, 2}, {2160, 1.0, 2}, {1080, 1.0, 1},  {768, 1.0, 1},
                          {1440, 2.0, 1}, {2160, 2.0, 1}, {1440, 1.25, 1}, {0, 1.0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(DisplayScaleForScreen(c.physicalHeight, c.devicePixelRatio), c.scale)
            << c.physicalHeight << " at " << c.devicePixelRatio;
}

}  // namespace
}  // namespace kx

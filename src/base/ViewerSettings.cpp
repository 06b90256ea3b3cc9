/*
 * Keeps the viewer's settings and scratch files under the documents folder. Load fixes every path
 * once at start-up and reads the starting values. The Read and Write methods go to the "setup"
 * section of setup.ini on each call, with nothing cached, and the setters compare with the held
 * value before writing. The packet and step files are made on demand and deleted at start-up and
 * on release. Settings() gives the one shared object.
 */
#include "base/ViewerSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "base/LanguageTable.h"
#include "platform/IniFile.h"
#include "platform/Trace.h"

namespace kx {
namespace {

constexpr std::string_view kExportGpsKey = "export_gps";

void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

int DisplayScaleForScreenHeight(int physicalHeight) {
    // A height of 1440 gives 2; 1439 gives 1.
    return physicalHeight >= kScreenHeightForDoubleScale ? 2 : 1;
}

int DisplayScaleForScreen(int physicalHeight, double devicePixelRatio) {
    // A ratio of 2.0 on a screen 2160 pixels high gives 1, while a ratio of 1.0 on the same screen
    // gives 2.
    return devicePixelRatio > 1.0 ? 1 : DisplayScaleForScreenHeight(physicalHeight);
}

void ViewerSettings::Load(const StartupFolders& folders, std::string_view versionText,
                          int displayScale, const RecordFolderSearch& cardSearch) {
    programFolder_ = folders.program;
    versionText_ = std::string(versionText);
    displayScale_ = displayScale;

    settingsFolder_ = folders.documents / kCardFolderPrefix;
    // The folder has to exist before the trace file and setup.ini are written; a failure here is
    // not reported.
    EnsureSettingsFolder();
    setupIniPath_ = settingsFolder_ / "setup.ini";
    packetFilePath_ = settingsFolder_ / "playfile.dat";
    stepFilePath_ = settingsFolder_ / "stepfile.dat";
    traceFilePath_ = settingsFolder_ / "trace_sd.txt";
    // Scratch files already on disk are deleted before anything opens them.
    RemoveQuietly(packetFilePath_);
    RemoveQuietly(stepFilePath_);

    // The language selected here is always kViewerLanguage, whatever the desktop's locale.
    ViewerLanguage().Select(kViewerLanguage, programFolder_);

    // The video folder with "Videos" appended, as the viewer has always stored it.
    defaultVideoFolder_ = folders.videos / "Videos";
    recordFolder_ = ReadPath("movepath", defaultVideoFolder_);
    videoPip_ = ReadInt("video_pip", 1);

    TraceStart(traceFilePath_, versionText_);

    exportFolder_ = ReadPath("exportpath", {});
    // A missing or empty "exportpath" takes the record folder as read from "movepath", before the
    // card search can replace it.
    if (exportFolder_.empty()) exportFolder_ = recordFolder_;
    exportGpsTrack_ = ReadInt(kExportGpsKey, 0) == 1;

    // The search gets BrowseFolder as a callable, so "filepath" is read only if the search calls
    // it. Without a search, the "movepath" value stays.
    if (cardSearch) recordFolder_ = cardSearch([this] { return BrowseFolder(); });
}

bool ViewerSettings::EnsureSettingsFolder() const {
    std::error_code error;
    if (std::filesystem::exists(settingsFolder_, error)) return true;
    if (error) return false;  // another access error than "not found" is left alone
    return std::filesystem::create_directories(settingsFolder_, error);
}

std::string ViewerSettings::ReadString(std::string_view key, std::string_view defaultValue) const {
    return ReadProfileString(setupIniPath_, kSetupSection, key, defaultValue, kSetupPathBufferSize);
}

int ViewerSettings::ReadInt(std::string_view key, int defaultValue) const {
    return ReadProfileInt(setupIniPath_, kSetupSection, key, defaultValue);
}

bool ViewerSettings::WriteString(std::string_view key, std::string_view value) const {
    // Before Load the path is empty, and every write is refused.
    if (setupIniPath_.empty()) return false;
    return WriteProfileString(setupIniPath_, kSetupSection, key, value);
}

bool ViewerSettings::WriteInt(std::string_view key, int value) const {
    return WriteString(key, std::to_string(value));
}

std::filesystem::path ViewerSettings::ReadPath(std::string_view key,
                                               const std::filesystem::path& defaultValue) const {
    // The default travels as a string, so a missing key yields the default path itself.
    return std::filesystem::path(ReadString(key, defaultValue.string()));
}

void ViewerSettings::SetExportFolder(const std::filesystem::path& folder) {
    // An equal path skips the write, so repeated exports to one folder leave setup.ini alone.
    if (folder == exportFolder_) return;
    exportFolder_ = folder;
    WriteString("exportpath", folder.string());
}

void ViewerSettings::SetExportGpsTrack(bool on) {
    if (on == exportGpsTrack_) return;
    exportGpsTrack_ = on;
    WriteInt(kExportGpsKey, on ? 1 : 0);
}

void ViewerSettings::SetBrowseFolder(const std::filesystem::path& folder) {
    WriteString("filepath", folder.string());
}

std::filesystem::path ViewerSettings::BrowseFolder() const {
    return ReadPath("filepath", defaultVideoFolder_);
}

UniqueFile ViewerSettings::OpenPacketFile() {
    EnsureSettingsFolder();
    UniqueFile file = OpenFile(packetFilePath_, "wb+");
    // The flag records success so that ReleasePacketFile deletes only a file this object created.
    packetFileOpen_ = file != nullptr;
    return file;
}

void ViewerSettings::ReleasePacketFile() {
    if (!packetFileOpen_) return;
    packetFileOpen_ = false;
    RemoveQuietly(packetFilePath_);
}

std::FILE* ViewerSettings::StepFile(std::uint64_t size) {
    if (size == 0) {
        // The handle is closed before the remove, so an open file is never deleted.
        stepFile_.reset();
        stepFileSize_ = 0;
        RemoveQuietly(stepFilePath_);
        return nullptr;
    }
    // A smaller request reuses the file as it is. After a request for 1000 bytes, one for 500
    // returns the same handle, while one for 2000 makes the file anew.
    if (stepFile_ && stepFileSize_ >= size) return stepFile_.get();

    stepFile_.reset();
    stepFileSize_ = 0;
    EnsureSettingsFolder();
    // A raw descriptor is needed for ftruncate, which sets the length without writing data.
    // Reopening with "rb+" afterwards keeps that length, which "wb+" would truncate.
    int fd = ::open(stepFilePath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    // On failure stepFileSize_ stays 0 and the handle stays null, so the next call tries again.
    if (!sized) {
        Trace("ViewerSettings::StepFile", __LINE__, "step file of %llu bytes failed\n",
              static_cast<unsigned long long>(size));
        return nullptr;
    }
    stepFile_ = OpenFile(stepFilePath_, "rb+");
    // The size is recorded only when the reopen succeeds.
    if (stepFile_) stepFileSize_ = size;
    return stepFile_.get();
}

ViewerSettings& Settings() {
    static ViewerSettings settings;
    return settings;
}

}  // namespace kx

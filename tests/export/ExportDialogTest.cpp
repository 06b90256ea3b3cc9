// The export dialog on real recordings: MP4 made by the demo writer and AVI by the demo AVI
// writer, the save dialog and the message box replaced by recorders, results read by ffprobe.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimeEdit>
#include <ctime>
#include <fstream>

#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "containers/MediaFixture.h"
#include "demo/AviDemo.h"
#include "demo/DemoSensors.h"
#include "library/FileEntry.h"
#include "platform/qt/InterfaceFonts.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/WriteProtection.h"
#include "ui/export/CExportDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// The interface fonts are made once for a language; a grab at another scale has them made
// again at that scale, as a viewer started on such a screen has them.
void UseFontsOfScale(int scale) {
    // Fonts are made once per language, so Select for another language first and then for the
    // viewer's own makes the second call build them again at this scale.
    ViewerFonts().Select("korea", scale);
    ViewerFonts().Select(ViewerLanguage().name(), scale);
}
using test::RunProcess;

// An empty stream list with duration -1 means ffprobe failed or reported nothing, so every count
// and duration check on such a file fails.
struct Probe {
    std::vector<std::string> streams;  // codec types in file order
    double duration = -1;
};

// ffprobe runs twice: once printing one codec type per stream line with no prefix, then the
// container's duration in seconds.
Probe ProbeFile(const fs::path& path) {
    Probe probe;
    auto streams = RunProcess(
        "/usr/bin/ffprobe",
        {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", path.string()});
    // If the stream query fails, the duration is not asked for and stays -1.
    if (streams.exitCode != 0) return probe;
    for (const std::string& line : test::OutputLines(streams.out))
        if (!line.empty()) probe.streams.push_back(line);
    auto format = RunProcess("/usr/bin/ffprobe", {"-v", "error", "-show_entries", "format=duration",
                                                  "-of", "csv=p=0", path.string()});
    // The duration stays -1 when the second call fails or prints nothing.
    if (format.exitCode == 0 && !format.out.empty()) probe.duration = std::stod(format.out);
    return probe;
}

// For example, {"video", "audio"} with "audio" gives 1, and an empty list gives 0 for any type.
int Count(const std::vector<std::string>& streams, const std::string& type) {
    return static_cast<int>(std::count(streams.begin(), streams.end(), type));
}

// The camera's clock at a recording's start: the wall time of its name counted as UTC.
std::int64_t NameClockMs(int yyyymmdd, int hhmmss) {
    // tm is zeroed so fields not set here do not carry junk into timegm.
    std::tm tm{};
    // Digits are split by division: 20240101 gives year 2024 (tm_year 124), month 1 (tm_mon 0, as
    // tm counts months from zero) and day 1.
    tm.tm_year = yyyymmdd / 10000 - 1900;
    tm.tm_mon = yyyymmdd / 100 % 100 - 1;
    tm.tm_mday = yyyymmdd % 100;
    // 120000 gives hour 12, minute 0, second 0.
    tm.tm_hour = hhmmss / 10000;
    tm.tm_min = hhmmss / 100 % 100;
    tm.tm_sec = hhmmss % 100;
    // timegm reads the fields as UTC, ignoring the local zone; 2024-01-01 12:00:00 gives
    // 1704110400 seconds, so 1704110400000 ms.
    return std::int64_t{timegm(&tm)} * 1000;
}

// A track point as gpsbabel reads it from a GPX file (times in UTC; the tests run in UTC).
struct BabelPoint {
    // Kept as gpsbabel prints them, for example "2024/01/01" and "12:00:01", so tests compare the
    // text.
    std::string date, time;
    double latitude = 0, longitude = 0;
};

// Runs gpsbabel to read the GPX tracks and print them as unicsv with UTC times to standard output;
// any error text or nonzero exit fails the test, yet the lines read are still returned.
std::vector<BabelPoint> GpsbabelTrack(const fs::path& gpx) {
    auto result = RunProcess("/usr/bin/gpsbabel", {"-t", "-i", "gpx", "-f", gpx.string(), "-o",
                                                   "unicsv,utc=0", "-F", "-"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<BabelPoint> points;
    std::vector<std::string> lines = test::OutputLines(result.out);
    // Index 0 is gpsbabel's header, so parsing starts at 1; output with only a header yields an
    // empty track.
    for (std::size_t i = 1; i < lines.size(); ++i) {  // after the header line
        std::string line = lines[i];
        // Carriage returns are removed so the last field compares equal to a plain time text.
        std::erase(line, '\r');
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Splits on every comma with no quoting: "1,35.68,139.76,,2024/01/01,12:00:01" gives six
        // fields with an empty Notes field.
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos;
             start = comma + 1)
            fields.push_back(line.substr(start, comma - start));
        // The text after the last comma is the final field.
        fields.push_back(line.substr(start));
        // A line with another field count is reported and skipped rather than parsed into a wrong
        // point.
        if (fields.size() != 6) {  // No,Latitude,Longitude,Notes,Date,Time
            ADD_FAILURE() << "gpsbabel line: " << line;
            continue;
        }
        points.push_back({fields[4], fields[5], std::stod(fields[1]), std::stod(fields[2])});
    }
    return points;
}

// xmllint with --noout prints nothing on success and exits nonzero on a parse error, whose text
// goes into the failure message.
void ExpectWellFormedXml(const fs::path& file) {
    auto lint = RunProcess("/usr/bin/xmllint", {"--noout", file.string()});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
}

// Builds a library entry from a recording name, reading the date and time from fixed offsets in
// the name.
FileEntry Entry(const std::string& name, int scheme, int kindCode) {
    FileEntry entry;
    entry.scheme = static_cast<std::uint8_t>(scheme);
    entry.kindCode = static_cast<std::uint8_t>(kindCode);
    entry.name = name;
    // Scheme 1 names carry ten characters before the date: "rec0_0001_20190412_120000_F_N" gives
    // date 20190412 at offset 10 and time 120000 at 19; other names start with it,
    // "20240101_120000_NF" giving 20240101 and 120000.
    entry.date = std::stoi(name.substr(scheme == 1 ? 10 : 0, 8));
    entry.time = std::stoi(name.substr(scheme == 1 ? 19 : 9, 6));
    const char* extension = scheme == 1 ? "avi" : "mp4";
    // Exactly three characters are copied, with no terminator.
    std::copy(extension, extension + 3, entry.extension.begin());
    return entry;
}

// Folders are listed too, so a test can see a directory that blocks a file name.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    // Sorted so comparisons with expected vectors do not depend on the order the directory yields.
    std::sort(files.begin(), files.end());
    return files;
}

// Each test gets its own temporary folder holding a card's Record folder and an export folder.
class ExportDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(record_);
        fs::create_directories(out_);
        // The settings are loaded from folders inside the temporary folder; the callback returns
        // record_ whatever it is given.
        settings_.Load({dir_ / "Documents", dir_ / "Videos", test::BinDir()}, "1.00", 1,
                       [this](const auto&) { return record_; });
        // The save dialog's proposed paths start in out_, which several tests compare against.
        settings_.SetExportFolder(out_);
    }

    // A recording of frames video frames at 30 fps with three seconds of sound.
    fs::path WriteMp4(const std::string& name, int frames = 90) {
        // The default 90 frames make three seconds at 30 fps; 30 * 100 frames make 100 seconds.
        demo::RecordingSpec spec;
        spec.video = &test::SmallVideo(false, frames);
        spec.audio = &test::SmallAudio();
        const fs::path path = record_ / (name + ".mp4");
        test::WriteSmallRecording(path, spec);
        return path;
    }

    // A recording of three seconds on 2024-01-01 at 12:00:00 whose GPS track has a fix a second
    // from firstFix seconds after its start to five seconds: embedded as NMEA text, or in the
    // .gps sidecar beside it (the recording then carries no sensor data).
    fs::path WriteMp4WithGps(const std::string& name, bool sidecar, int firstFix = 0) {
        demo::DriveSpec drive;
        // The fixes start firstFix seconds after the name's clock and end five seconds after it:
        // firstFix 3 gives fixes at 12:00:03 and 12:00:04 only.
        drive.startMs = NameClockMs(20240101, 120000) + firstFix * 1000;
        drive.seconds = 5 - firstFix;
        demo::RecordingSpec spec;
        spec.video = &test::SmallVideo(false, 90);
        spec.audio = &test::SmallAudio();
        // The recording's start is always the name's clock, whatever firstFix is, so a late first
        // fix lies inside the recording.
        spec.startTimeMs = static_cast<std::uint64_t>(NameClockMs(20240101, 120000));
        // The sidecar's name drops the recording name's last character: "20240101_120000_NF" gives
        // "20240101_120000_N.gps".
        if (sidecar)
            test::WriteFileBytes(record_ / (name.substr(0, name.size() - 1) + ".gps"),
                                 demo::NmeaText(drive));
        else
            spec.gpsText = demo::NmeaText(drive);
        const fs::path path = record_ / (name + ".mp4");
        test::WriteSmallRecording(path, spec);
        return path;
    }

    // A failed write is reported as a test failure, but the path is returned anyway.
    fs::path WriteAvi(const std::string& name, bool rear, int seconds = 4) {
        AviDemoOptions options;
        options.seconds = seconds;
        options.rearCamera = rear;
        std::string error;
        const fs::path path = record_ / (name + ".avi");
        EXPECT_TRUE(WriteAviDemoRecording(path, options, error)) << error;
        return path;
    }

    // Stands in for the save dialog and the message box, recording each call so tests can check
    // what was proposed and said.
    ExportDlgHooks Hooks() {
        ExportDlgHooks hooks;
        // Each call records the proposed path and "filter|extension", then returns the next queued
        // answer.
        hooks.chooseSavePath = [this](QWidget*, const fs::path& proposed, const QString& filter,
                                      const QString& extension) -> std::optional<fs::path> {
            proposed_.push_back(proposed);
            filters_.push_back(filter + "|" + extension);
            // An empty queue returns no path, which the dialog sees as a cancelled save dialog.
            if (answers_.empty()) return std::nullopt;
            std::optional<fs::path> answer = answers_.front();
            // The used answer is dropped so a second save dialog, as for a rear AVI clip, gets the
            // next one.
            answers_.erase(answers_.begin());
            return answer;
        };
        // Every message is recorded with its style and answered with OK.
        hooks.message = [this](QWidget*, const QString& text, int style) {
            messages_.push_back({text, style});
            return kMsgBoxOk;
        };
        return hooks;
    }

    // Texts are looked up in the language table, so expectations follow the current language.
    static QString Tip(const char* key) { return skin::LanguageText(key, kSectionTooltip); }
    // The message of an export that did not complete: the general line, then its cause.
    static QString Failure(const char* cause) {
        // The general failure line and the message-section cause are joined by a newline.
        return Tip("unknown_error") + QLatin1Char('\n') +
               skin::LanguageText(cause, kSectionMessage);
    }

    // Declared before record_ and out_ because members are initialised in declaration order and
    // both are built from dir_.
    test::TempDir dir_;
    fs::path record_ = dir_ / "card" / "KX-TMQ4" / "Record";
    fs::path out_ = dir_ / "out";
    ViewerSettings settings_;
    // Answers are taken from the front; a test sets one per save dialog it expects.
    std::vector<std::optional<fs::path>> answers_;
    // These three lists grow across every dialog in a test unless a test clears them.
    std::vector<fs::path> proposed_;
    std::vector<QString> filters_;
    std::vector<std::pair<QString, int>> messages_;
};

// 90 frames at 30 fps give three seconds, so the to-picker opens at 3 and the range pickers stay
// disabled until the segment box is checked.
TEST_F(ExportDialogTest, OpeningShowsStartLengthAndTheWholeRange) {
    WriteMp4("20240101_120000_NF");
    CExportDlg dialog(Entry("20240101_120000_NF", 0, 0), settings_, 1, nullptr, Hooks());
    EXPECT_EQ(dialog.durationSeconds(), 3);
    EXPECT_EQ(dialog.startTimeText(), "2024-01-01 12:00:00");
    EXPECT_EQ(dialog.lengthText(), QStringLiteral("0 %1 3 %2").arg(Tip("min"), Tip("sec")));
    EXPECT_EQ(CExportDlg::PickerSeconds(dialog.fromPicker()), 0);
    EXPECT_EQ(CExportDlg::PickerSeconds(dialog.toPicker()), 3);
    EXPECT_EQ(dialog.toPicker()->accessibleDescription(), "00 : 03");
    EXPECT_FALSE(dialog.fromPicker()->isEnabled());
    dialog.saveSegmentBox()->click();
    EXPECT_TRUE(dialog.fromPicker()->isEnabled());
    EXPECT_TRUE(dialog.toPicker()->isEnabled());
    EXPECT_FALSE(dialog.frontBox()->isVisibleTo(&dialog));  // MP4: no camera choice
    EXPECT_EQ(dialog.accessibleName(), "CExportDlg");
    EXPECT_EQ(dialog.okButton()->text(), skin::LanguageText("str_yes", kSectionLabel));
    EXPECT_EQ(dialog.soundOffBox()->accessibleName(), Tip("sound_off"));
}

// A person clicks into a picker, often at its end, and steps the value there with the arrows:
// the caret at either end must sit in a number (seconds or minutes), not in padding around it.
TEST_F(ExportDialogTest, PickersStepTheNumberAtEitherEnd) {
    // The dialog is shown so key clicks reach the picker.
    WriteMp4("20240101_120000_NF");
    CExportDlg dialog(Entry("20240101_120000_NF", 0, 0), settings_, 1, nullptr, Hooks());
    dialog.show();
    dialog.saveSegmentBox()->click();
    const struct {
        Qt::Key caretKey;
        int ups;
        int seconds;
    } cases[] = {{Qt::Key_End, 2, 2}, {Qt::Key_Home, 1, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        QTimeEdit* picker = dialog.fromPicker();
        // Each case starts from 0, so the second is not stepped from the first's result.
        CExportDlg::SetPicker(picker, 0);
        QTest::keyClick(picker, c.caretKey);
        for (int i = 0; i < c.ups; ++i) QTest::keyClick(picker, Qt::Key_Up);
        EXPECT_EQ(CExportDlg::PickerSeconds(picker), c.seconds);
    }
}

// With sound the file is copied byte for byte; with sound off a new file is written with no audio
// stream.
TEST_F(ExportDialogTest, WholeRangeWithSoundIsACopyAndWithoutSoundGoesThroughTheWriter) {
    KX_REQUIRE_PEERS();
    const fs::path source = WriteMp4("20240101_120000_NF");
    for (bool soundOff : {false, true}) {
        SCOPED_TRACE(soundOff);
        const fs::path target = out_ / (soundOff ? "quiet.mp4" : "copy.mp4");
        // One answer per pass; proposed_ and filters_ keep both passes, so the checks after the
        // loop read the first.
        answers_ = {target};
        CExportDlg dialog(Entry("20240101_120000_NF", 0, 0), settings_, 1, nullptr, Hooks());
        dialog.soundOffBox()->SetCheck(soundOff);
        dialog.OnOk();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.lastExportOk());
        EXPECT_TRUE(messages_.empty());
        // The bytes match only for the copy: the writer's output differs even though the video is
        // the same.
        const bool identical = test::ReadFileBytes(target) == test::ReadFileBytes(source);
        EXPECT_EQ(identical, !soundOff);
        Probe probe = ProbeFile(target);
        EXPECT_EQ(Count(probe.streams, "video"), 1);
        EXPECT_EQ(Count(probe.streams, "audio"), soundOff ? 0 : 1);
        EXPECT_NEAR(probe.duration, 3.0, 0.2);
    }
    // The proposal is the recording's own name inside the export folder.
    EXPECT_EQ(proposed_.front(), out_ / "20240101_120000_NF.mp4");
    EXPECT_EQ(filters_.front(), "MP4 (*.mp4)|mp4");
}

// Saving into a folder other than the export folder makes it the new export folder, stored under
// "exportpath".
TEST_F(ExportDialogTest, ARangeIsCutAndTheNewFolderRemembered) {
    KX_REQUIRE_PEERS();
    WriteMp4("20240101_120000_NF");
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    answers_ = {elsewhere / "part.mp4"};
    CExportDlg dialog(Entry("20240101_120000_NF", 0, 0), settings_, 1, nullptr, Hooks());
    dialog.saveSegmentBox()->click();
    // The range is 1 s to 2 s of the three-second recording.
    CExportDlg::SetPicker(dialog.fromPicker(), 1);
    CExportDlg::SetPicker(dialog.toPicker(), 2);
    dialog.OnOk();
    ASSERT_TRUE(dialog.lastExportOk());
    // The proposed stamp moves by the range's start: 12:00:00 plus one second gives 120001.
    EXPECT_EQ(proposed_.front(), out_ / "20240101_120001_NF.mp4");
    Probe probe = ProbeFile(elsewhere / "part.mp4");
    EXPECT_EQ(Count(probe.streams, "video"), 1);
    EXPECT_EQ(Count(probe.streams, "audio"), 1);
    // The bounds are wide around the one-second range rather than exact.
    EXPECT_GT(probe.duration, 0.5);
    EXPECT_LT(probe.duration, 2.5);
    // The folder of the chosen path, not the proposed one, is remembered.
    EXPECT_EQ(settings_.exportFolder(), elsewhere);
    EXPECT_EQ(settings_.ReadString("exportpath", ""), elsewhere.string());
}

// Cases: an empty range (1 to 1), a reversed one (2 to 1) and one ending past the three seconds (0
// to 4); only the last puts focus on the to-picker.
TEST_F(ExportDialogTest, ARangeOutsideTheRecordingIsRefusedWithoutTouchingAFile) {
    WriteMp4("20240101_120000_NF");
    struct Case {
        int from, to;
        bool focusTo;
    };
    // Each pass builds a fresh dialog and clears the messages, so every case must give exactly
    // one.
    for (const Case c : {Case{1, 1, false}, Case{2, 1, false}, Case{0, 4, true}}) {
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to);
        messages_.clear();
        // Queued only so a wrongly opened save dialog would write something the checks catch.
        answers_ = {out_ / "never.mp4"};
        CExportDlg dialog(Entry("20240101_120000_NF", 0, 0), settings_, 1, nullptr, Hooks());
        dialog.show();
        // The dialog is shown and made active so focusWidget reports which picker got focus.
        QApplication::setActiveWindow(&dialog);
        dialog.saveSegmentBox()->click();
        CExportDlg::SetPicker(dialog.fromPicker(), c.from);
        CExportDlg::SetPicker(dialog.toPicker(), c.to);
        dialog.OnOk();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].first, Tip("error_invalid_parameter"));
        EXPECT_EQ(messages_[0].second, kMsgBoxExclamation);
        EXPECT_TRUE(proposed_.empty());   // no save dialog
        EXPECT_TRUE(dialog.isVisible());  // the dialog stays open
        EXPECT_EQ(QApplication::focusWidget(), c.focusTo ? dialog.toPicker() : dialog.fromPicker());
        EXPECT_TRUE(FilesIn(out_).empty());
    }
}

// A start past one minute checks that seconds carry into the minutes of the proposed stamp, and
// that the "_EF" suffix is kept.
TEST_F(ExportDialogTest, AStartInsideProposesTheNewStampWithTheSameSuffix) {
    // 30 * 100 frames at 30 fps make 100 seconds; at least 99 is accepted.
    WriteMp4("20240101_120000_EF", 30 * 100);
    CExportDlg dialog(Entry("20240101_120000_EF", 0, 1), settings_, 1, nullptr, Hooks());
    ASSERT_GE(dialog.durationSeconds(), 99);
    dialog.saveSegmentBox()->click();
    // No answer is queued, so the save dialog is cancelled.
    CExportDlg::SetPicker(dialog.fromPicker(), 90);
    dialog.OnOk();  // the save dialog is cancelled
    ASSERT_EQ(proposed_.size(), 1u);
    // 01:30 is one minute and thirty seconds after the recording's start.
    EXPECT_EQ(proposed_[0], out_ / "20240101_120130_EF.mp4");
    // After a cancel the dialog either stays open or does not close as accepted.
    EXPECT_TRUE(dialog.isVisible() || dialog.result() != QDialog::Accepted);
    EXPECT_TRUE(FilesIn(out_).empty());
}

// A two-camera AVI asks for two names: the front file, then a rear file proposed from the front
// answer.
TEST_F(ExportDialogTest, TwoCameraAviGoesToAFrontAndARearFile) {
    KX_REQUIRE_PEERS();
    // The name this produces appears below as "rec0_0001_20190412_120000_F_N".
    const std::string name = AviDemoName(20190412, 120000, true, 'F', 'N', 1);
    WriteAvi(name, true);
    // Both exported; then the rear save dialog cancelled: the front file stays.
    for (bool cancelRear : {false, true}) {
        // Each pass gets its own folder so its file list shows only that pass's output.
        SCOPED_TRACE(cancelRear);
        proposed_.clear();
        const fs::path folder = out_ / (cancelRear ? "cancel" : "both");
        fs::create_directories(folder);
        const fs::path front = folder / "front_F_N.avi";
        answers_ = {front};
        // Only the first pass queues a rear answer; in the second the rear save dialog gets none
        // and counts as cancelled.
        if (!cancelRear) answers_.push_back(folder / "front_R_N.avi");
        CExportDlg dialog(Entry(name, 1, 0), settings_, 1, nullptr, Hooks());
        EXPECT_EQ(dialog.durationSeconds(), 4);
        EXPECT_TRUE(dialog.frontBox()->isEnabled());
        dialog.OnOk();
        // A cancelled rear dialog still counts as a completed export of the front clip.
        EXPECT_TRUE(dialog.lastExportOk());
        ASSERT_EQ(proposed_.size(), 2u);
        EXPECT_EQ(proposed_[0].filename(), "rec0_0001_20190412_120000_F_N.avi");
        // The rear proposal is the front answer with its camera letter changed, in the same
        // folder.
        EXPECT_EQ(proposed_[1], folder / "front_R_N.avi");  // the camera letter made 'R'
        Probe probe = ProbeFile(front);
        EXPECT_EQ(Count(probe.streams, "video"), 1);
        EXPECT_EQ(Count(probe.streams, "audio"), 1);
        EXPECT_NEAR(probe.duration, 4.0, 0.5);
        if (cancelRear) {
            EXPECT_EQ(FilesIn(folder), std::vector<fs::path>{front});
        } else {
            Probe rear = ProbeFile(folder / "front_R_N.avi");
            EXPECT_EQ(Count(rear.streams, "video"), 1);
            EXPECT_EQ(Count(rear.streams, "audio"), 1);
        }
    }
    EXPECT_TRUE(messages_.empty());
}

// Both names are asked for before anything is written: a rear clip that cannot be written
// leaves no front clip either.
TEST_F(ExportDialogTest, ARearClipThatCannotBeWrittenLeavesNoFrontClip) {
    // Nothing of this test needs ffprobe, so it runs without KX_REQUIRE_PEERS.
    const std::string name = AviDemoName(20190412, 120000, true, 'F', 'N', 1);
    WriteAvi(name, true);
    // A folder at the rear path makes that write fail; the folder must be the only entry left
    // afterwards.
    fs::create_directories(out_ / "taken_R_N.avi");  // a folder holds the rear clip's name
    answers_ = {out_ / "front_F_N.avi", out_ / "taken_R_N.avi"};
    CExportDlg dialog(Entry(name, 1, 0), settings_, 1, nullptr, Hooks());
    dialog.OnOk();
    EXPECT_FALSE(dialog.lastExportOk());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, Failure("export_output_failed"));
    EXPECT_EQ(FilesIn(out_), std::vector<fs::path>{out_ / "taken_R_N.avi"});
}

// A rear name chosen onto another recording of the card is refused, and the message says why.
TEST_F(ExportDialogTest, ARearNameOnARecordingOfTheCardIsRefusedNamingTheCause) {
    // The second answer names a file inside record_ that has another recording's name.
    const std::string name = AviDemoName(20190412, 120000, true, 'F', 'N', 1);
    WriteAvi(name, true);
    // Only its name matters: its bytes are plain text, and they must be unchanged afterwards.
    const fs::path other = record_ / (AviDemoName(20190412, 121000, true, 'R', 'N', 2) + ".avi");
    test::WriteFileBytes(other, "another recording");
    answers_ = {out_ / "front_F_N.avi", other};
    CExportDlg dialog(Entry(name, 1, 0), settings_, 1, nullptr, Hooks());
    dialog.OnOk();
    EXPECT_FALSE(dialog.lastExportOk());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, Failure("export_output_is_recording"));
    EXPECT_EQ(test::ReadFileBytes(other), "another recording");
    EXPECT_TRUE(FilesIn(out_).empty());
}

// Clicking the front box when rear is already clear would leave no camera, so front stays checked.
TEST_F(ExportDialogTest, CameraBoxesNeverBothClearAndAreFixedForOneCamera) {
    const std::string both = AviDemoName(20190412, 120000, true, 'F', 'N', 1);
    WriteAvi(both, true);
    CExportDlg dialog(Entry(both, 1, 0), settings_, 1, nullptr, Hooks());
    dialog.show();
    dialog.rearBox()->click();
    EXPECT_FALSE(dialog.rearBox()->GetCheck());
    dialog.frontBox()->click();  // neither checked: front comes back
    EXPECT_TRUE(dialog.frontBox()->GetCheck());
    EXPECT_FALSE(dialog.rearBox()->GetCheck());

    const std::string rearOnly = AviDemoName(20190412, 120100, false, 'R', 'N', 2);
    WriteAvi(rearOnly, false);
    // A one-camera recording fixes both boxes to its camera and disables them.
    CExportDlg single(Entry(rearOnly, 1, 4), settings_, 1, nullptr, Hooks());
    EXPECT_FALSE(single.frontBox()->GetCheck());
    EXPECT_TRUE(single.rearBox()->GetCheck());
    EXPECT_FALSE(single.frontBox()->isEnabled());
    EXPECT_FALSE(single.rearBox()->isEnabled());
}

// A folder that refuses changes makes every export path fail: the writer (sound off), the copy,
// and the AVI.
TEST_F(ExportDialogTest, AFailedExportLeavesNoFileAndTheOverwrittenTargetIntact) {
    WriteMp4("20240101_120000_NF");
    const std::string name = AviDemoName(20190412, 120000, true, 'F', 'N', 1);
    WriteAvi(name, true);
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    test::WriteFileBytes(locked / "old.mp4", "the user's earlier file");
    test::WriteFileBytes(locked / "old.avi", "another earlier file");
    // If the platform cannot protect the folder, the test is skipped rather than run without the
    // failure it needs.
    test::WriteProtection protection(locked);
    if (!protection.active()) GTEST_SKIP() << "no way to make a folder refuse changes here";
    struct Case {
        FileEntry entry;
        fs::path target;
        bool soundOff;
    };
    // The same MP4 appears twice, once through the writer and once as a copy.
    const Case cases[] = {{Entry("20240101_120000_NF", 0, 0), locked / "old.mp4", true},
                          {Entry("20240101_120000_NF", 0, 0), locked / "old.mp4", false},
                          {Entry(name, 1, 0), locked / "old.avi", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.name + " " + (c.soundOff ? "writer" : "copy"));
        messages_.clear();
        // The second answer serves the AVI's rear save dialog; the MP4 cases never take it.
        answers_ = {c.target, locked / "rear.avi"};
        CExportDlg dialog(c.entry, settings_, 1, nullptr, Hooks());
        dialog.soundOffBox()->SetCheck(c.soundOff);
        dialog.OnOk();
        EXPECT_FALSE(dialog.lastExportOk());
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].first, Failure("export_output_failed"));
        // Only the two earlier files remain after each case, so no partial or temporary file is
        // left in the folder.
        EXPECT_EQ(FilesIn(locked), (std::vector<fs::path>{locked / "old.avi", locked / "old.mp4"}));
    }
    EXPECT_EQ(test::ReadFileBytes(locked / "old.mp4"), "the user's earlier file");
    EXPECT_EQ(test::ReadFileBytes(locked / "old.avi"), "another earlier file");
}

// Choosing the recording itself, directly or through a symbolic link, must be refused before
// anything is written to it.
TEST_F(ExportDialogTest, TheRecordingItselfIsRefusedAsOutput) {
    const fs::path source = WriteMp4("20240101_120000_NF");
    const std::string before = test::ReadFileBytes(source);
    const fs::path link = dir_ / "link.mp4";
    // The link's path differs from the source's, yet its case expects the same refusal.
    fs::create_symlink(source, link);
    for (const fs::path& target : {source, link}) {
        messages_.clear();
        answers_ = {target};
        CExportDlg dialog(Entry("20240101_120000_NF", 0, 0), settings_, 1, nullptr, Hooks());
        // With sound off the export would go through the writer rather than a copy.
        dialog.soundOffBox()->SetCheck(true);
        dialog.OnOk();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].first, Tip("error_invalid_parameter"));
        EXPECT_EQ(test::ReadFileBytes(source), before);
    }
}

// A file that is not a movie is reported once the dialog is shown, and leaves a zero length.
TEST_F(ExportDialogTest, AnUnreadableRecordingSaysSoAndRefusesEveryRange) {
    test::WriteFileBytes(record_ / "20240101_120000_NF.mp4", "not a movie");
    CExportDlg dialog(Entry("20240101_120000_NF", 0, 0), settings_, 1, nullptr, Hooks());
    dialog.show();
    // The wait lets queued events run, since the message is expected only after the dialog shows.
    QTest::qWait(20);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, Failure("export_source_unreadable"));
    EXPECT_FALSE(dialog.startTimeLabel()->isEnabled());
    // With zero length even a 0 to 1 range lies outside the recording, so it is refused before any
    // save dialog.
    EXPECT_EQ(dialog.durationSeconds(), 0);
    dialog.saveSegmentBox()->click();
    CExportDlg::SetPicker(dialog.toPicker(), 1);
    dialog.OnOk();
    EXPECT_EQ(messages_.back().first, Tip("error_invalid_parameter"));
    EXPECT_TRUE(proposed_.empty());
}

// The GPS track of the chosen range is written as a GPX file beside the clip, from embedded NMEA
// or from the sidecar.
TEST_F(ExportDialogTest, TheGpsTrackOfTheRangeGoesBesideTheClip) {
    KX_REQUIRE_PEERS();
    for (bool sidecar : {false, true}) {
        SCOPED_TRACE(sidecar ? "sidecar" : "embedded");
        // The card folder is emptied so each pass sees only its own recording and, for the second,
        // its sidecar.
        fs::remove_all(record_);
        fs::create_directories(record_);
        WriteMp4WithGps("20240101_120000_NF", sidecar);
        const fs::path folder = out_ / (sidecar ? "sidecar" : "embedded");
        fs::create_directories(folder);
        answers_ = {folder / "clip.mp4"};
        CExportDlg dialog(Entry("20240101_120000_NF", 0, 0), settings_, 1, nullptr, Hooks());
        dialog.gpsTrackBox()->SetCheck(true);
        dialog.saveSegmentBox()->click();
        // The range 1 s to 2 s keeps the fixes at 12:00:01 and 12:00:02 of the five.
        CExportDlg::SetPicker(dialog.fromPicker(), 1);
        CExportDlg::SetPicker(dialog.toPicker(), 2);
        dialog.OnOk();
        EXPECT_TRUE(dialog.lastExportOk());
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(FilesIn(folder),
                  (std::vector<fs::path>{folder / "clip.gpx", folder / "clip.mp4"}));
        ExpectWellFormedXml(folder / "clip.gpx");
        // The fixes at 1 s and 2 s of the five, named after the clip.
        std::vector<BabelPoint> track = GpsbabelTrack(folder / "clip.gpx");
        // Exactly two points: fixes outside the range must not be written.
        ASSERT_EQ(track.size(), 2u);
        EXPECT_EQ(track[0].time, "12:00:01");
        EXPECT_EQ(track[1].time, "12:00:02");
        for (const BabelPoint& point : track) {
            EXPECT_EQ(point.date, "2024/01/01");
            EXPECT_NEAR(point.latitude, 35.6812, 0.01);
            EXPECT_NEAR(point.longitude, 139.7671, 0.01);
        }
        EXPECT_NE(test::ReadFileBytes(folder / "clip.gpx").find("<name>clip</name>"),
                  std::string::npos);
    }
}

// The box's state is stored after each export and read by the next dialog, and by settings loaded
// afresh.
TEST_F(ExportDialogTest, TheGpsTrackBoxIsOffAtFirstAndRemembered) {
    KX_REQUIRE_PEERS();
    WriteMp4WithGps("20240101_120000_NF", false);
    // Off, as the box first opens: the clip alone, and setup.ini is left alone. Then on, then
    // off again: each dialog opens as the last export left the box.
    struct Step {
        bool check;
        const char* stored;
    };
    // Carries the previous step's check, which the next dialog must open with.
    bool expectedOpen = false;
    int number = 0;
    // "" means the first export with the box off stores no value; "1" and "0" follow an on and an
    // off export.
    for (const Step step : {Step{false, ""}, Step{true, "1"}, Step{false, "0"}}) {
        SCOPED_TRACE(step.check);
        const fs::path clip = out_ / ("clip" + std::to_string(++number) + ".mp4");
        answers_ = {clip};
        CExportDlg dialog(Entry("20240101_120000_NF", 0, 0), settings_, 1, nullptr, Hooks());
        EXPECT_EQ(dialog.gpsTrackBox()->GetCheck(), expectedOpen);
        EXPECT_EQ(dialog.gpsTrackBox()->accessibleName(), Tip("gps_track"));
        dialog.gpsTrackBox()->SetCheck(step.check);
        dialog.OnOk();
        EXPECT_TRUE(dialog.lastExportOk());
        EXPECT_TRUE(fs::exists(clip));
        EXPECT_EQ(fs::exists(fs::path(clip).replace_extension(".gpx")), step.check);
        // An empty default distinguishes an absent key from a stored "0".
        EXPECT_EQ(settings_.ReadString("export_gps", ""), step.stored);
        expectedOpen = step.check;
    }
    // A viewer started later opens the box as it was left.
    settings_.SetExportGpsTrack(true);
    // Fresh settings loaded from the same folders must read back the stored state.
    ViewerSettings later;
    later.Load({dir_ / "Documents", dir_ / "Videos", test::BinDir()}, "1.00", 1,
               [this](const auto&) { return record_; });
    CExportDlg dialog(Entry("20240101_120000_NF", 0, 0), later, 1, nullptr, Hooks());
    EXPECT_TRUE(dialog.gpsTrackBox()->GetCheck());
}

// With the box on, a range that holds no fixes to show produces the clip alone and no message.
TEST_F(ExportDialogTest, ARangeWithoutFixesWritesNoTrack) {
    KX_REQUIRE_PEERS();
    struct Case {
        const char* name;
        bool gps;
        int firstFix;
    };
    // A recording without any GPS data, one whose fixes start after the range, and a parking
    // recording (its fixes are not a drive and are never shown).
    for (const Case c : {Case{"20240101_120000_NF", false, 0}, Case{"20240101_120000_EF", true, 3},
                         Case{"20240101_120000_PF", true, 0}}) {
        // Each case uses a different recording name and its own output folder, so the cases do not
        // see each other's files.
        SCOPED_TRACE(c.name);
        if (c.gps)
            WriteMp4WithGps(c.name, false, c.firstFix);
        else
            WriteMp4(c.name);
        const fs::path folder = out_ / c.name;
        fs::create_directories(folder);
        answers_ = {folder / "clip.mp4"};
        CExportDlg dialog(Entry(c.name, 0, 0), settings_, 1, nullptr, Hooks());
        dialog.gpsTrackBox()->SetCheck(true);
        dialog.saveSegmentBox()->click();
        // The range 0 to 2 ends before the fixes at 3 s of the second case.
        CExportDlg::SetPicker(dialog.fromPicker(), 0);
        CExportDlg::SetPicker(dialog.toPicker(), 2);
        dialog.OnOk();
        EXPECT_TRUE(dialog.lastExportOk());
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(FilesIn(folder), std::vector<fs::path>{folder / "clip.mp4"});
    }
}

// The clip is written first; a track that then fails leaves the clip, reports the failure and
// marks the export as not completed.
TEST_F(ExportDialogTest, AFailedTrackWriteLeavesNoFileAndSaysSoAfterTheClip) {
    KX_REQUIRE_PEERS();
    WriteMp4WithGps("20240101_120000_NF", false);
    // A folder where the track file would go: the track cannot be written.
    fs::create_directories(out_ / "clip.gpx");
    // One answer suffices: the track's path comes from the clip's, with a .gpx extension.
    answers_ = {out_ / "clip.mp4"};
    CExportDlg dialog(Entry("20240101_120000_NF", 0, 0), settings_, 1, nullptr, Hooks());
    dialog.gpsTrackBox()->SetCheck(true);
    dialog.OnOk();
    // The clip is on disk, yet the export counts as failed because its track was not written.
    EXPECT_FALSE(dialog.lastExportOk());
    ASSERT_EQ(messages_.size(), 1u);
    // This message is the track failure text alone, not the general line and a cause.
    EXPECT_EQ(messages_[0].first, skin::LanguageText("export_track_failed", kSectionMessage));
    EXPECT_EQ(FilesIn(out_), (std::vector<fs::path>{out_ / "clip.gpx", out_ / "clip.mp4"}));
    EXPECT_TRUE(fs::is_directory(out_ / "clip.gpx"));
    // The blocking folder is left empty, so nothing was written into it.
    EXPECT_TRUE(fs::is_empty(out_ / "clip.gpx"));
    EXPECT_EQ(Count(ProbeFile(out_ / "clip.mp4").streams, "video"), 1);  // the clip stands
}

// One track is written for both cameras, named after the front file; the rear file gets none.
TEST_F(ExportDialogTest, ATwoCameraAviGetsOneTrackBesideTheFrontFile) {
    KX_REQUIRE_PEERS();
    const std::string name = AviDemoName(20190412, 120000, true, 'F', 'N', 1);
    WriteAvi(name, true);
    // Front and rear answers are queued, so both clips are written.
    answers_ = {out_ / "front_F_N.avi", out_ / "front_R_N.avi"};
    CExportDlg dialog(Entry(name, 1, 0), settings_, 1, nullptr, Hooks());
    dialog.gpsTrackBox()->SetCheck(true);
    dialog.saveSegmentBox()->click();
    CExportDlg::SetPicker(dialog.fromPicker(), 1);
    // The range 1 s to 3 s limits the track's times checked below.
    CExportDlg::SetPicker(dialog.toPicker(), 3);
    dialog.OnOk();
    EXPECT_TRUE(dialog.lastExportOk());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(FilesIn(out_), (std::vector<fs::path>{out_ / "front_F_N.avi", out_ / "front_F_N.gpx",
                                                    out_ / "front_R_N.avi"}));
    ExpectWellFormedXml(out_ / "front_F_N.gpx");
    std::vector<BabelPoint> track = GpsbabelTrack(out_ / "front_F_N.gpx");
    ASSERT_FALSE(track.empty());
    for (const BabelPoint& point : track) {
        EXPECT_EQ(point.date, "2019/04/12");
        // HH:MM:SS texts of fixed width compare correctly as strings.
        EXPECT_GE(point.time, "12:00:01");
        EXPECT_LE(point.time, "12:00:03");
    }
}

// Grabs the dialog at both scales; the pictures go to KX_GRAB_DIR when it is set.
TEST_F(ExportDialogTest, TheDialogPaintsItsTextsAtBothScales) {
    // The two-camera AVI is used so the camera boxes are visible in the layout checked below.
    const std::string name = AviDemoName(20190412, 120000, true, 'F', 'N', 1);
    WriteAvi(name, true);
    // Scale 2 doubles the skin and rebuilds the fonts, so the grab shows the dialog as on such a
    // screen.
    for (int scale : {1, 2}) {
        skin::SetSkinScale(scale);
        UseFontsOfScale(scale);
        CExportDlg dialog(Entry(name, 1, 0), settings_, scale, nullptr, Hooks());
        dialog.saveSegmentBox()->click();
        const QImage image = dialog.grab().toImage();
        // Scale and fonts go back to 1 right after the grab, before any expectation, so a failure
        // cannot leave later dialogs at scale 2.
        skin::SetSkinScale(1);
        UseFontsOfScale(1);
        // The dialog is 320 pixels wide per unit of scale.
        EXPECT_EQ(image.width(), 320 * scale);
        // Every control lies inside the window, the buttons at its bottom right.
        for (QWidget* child : dialog.findChildren<QWidget*>())
            if (child->isVisibleTo(&dialog)) {
                EXPECT_TRUE(dialog.rect().contains(child->geometry()))
                    << child->metaObject()->className();
            }
        EXPECT_LT(dialog.cancelButton()->geometry().right(), dialog.width());
        // The OK button lies below the sound box.
        EXPECT_GT(dialog.okButton()->geometry().top(), dialog.soundOffBox()->geometry().bottom());
        // The track box sits on its own row between the sound box and the camera boxes.
        const QRect gps = dialog.gpsTrackBox()->geometry();
        EXPECT_GT(gps.top(), dialog.soundOffBox()->geometry().bottom());
        EXPECT_LT(gps.bottom(), dialog.frontBox()->geometry().top());
        EXPECT_EQ(gps.left(), dialog.soundOffBox()->geometry().left());
        EXPECT_GE(gps.width(), dialog.gpsTrackBox()->sizeHint().width());
        // Light text is drawn on the dark face.
        int light = 0;
        // Counts near-white pixels, gray above 200, across the whole grab.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 200) ++light;
        // The threshold grows with the area, by scale squared: more than 100 at scale 1 and 400 at
        // scale 2.
        EXPECT_GT(light, 100 * scale * scale);
        if (qEnvironmentVariableIsSet("KX_GRAB_DIR"))
            image.save(qEnvironmentVariable("KX_GRAB_DIR") +
                       QStringLiteral("/CExportDlg-%1.png").arg(scale));
    }
}

}  // namespace
}  // namespace kx

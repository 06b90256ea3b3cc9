// The export job without a window: two-camera AVI recordings written by the demo AVI writer,
// the outputs read by ffprobe.
#include <gtest/gtest.h>

#include <algorithm>

#include "../containers/MediaFixture.h"
#include "demo/AviDemo.h"
#include "player/ExportJob.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/WriteProtection.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Lists a folder's direct entries sorted by path, so they can be compared with an expected vector
// in a fixed order. A missing folder gives an empty list instead of an exception from
// directory_iterator.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Stream counts and duration in seconds as ffprobe reports them; all stay zero if ffprobe prints
// nothing usable.
struct Probe {
    int video = 0;
    int audio = 0;
    double duration = 0;
};

Probe ProbeFile(const fs::path& path) {
    Probe probe;
    // With default=nw=1 ffprobe prints bare key=value lines: one codec_type line per stream and
    // one duration line for the container.
    auto run = test::RunProcess(
        "/usr/bin/ffprobe", {"-v", "error", "-show_entries", "stream=codec_type:format=duration",
                             "-of", "default=nw=1", path.string()});
    for (const std::string& line : test::OutputLines(run.out)) {
        if (line == "codec_type=video") ++probe.video;
        if (line == "codec_type=audio") ++probe.audio;
        // rfind with position 0 tests for the prefix, and substr(9) skips the nine characters of
        // "duration=". stod throws if the value is not numeric.
        if (line.rfind("duration=", 0) == 0) probe.duration = std::stod(line.substr(9));
    }
    return probe;
}

// Each test gets a new temporary folder with Record and out subfolders, and a four-second
// recording with both cameras written into Record.
class ExportJobTest : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(record_);
        fs::create_directories(out_);
        AviDemoOptions options;
        options.seconds = 4;
        options.rearCamera = true;
        std::string error;
        // An ASSERT in SetUp ends the test before its body runs when the demo recording could not
        // be written.
        ASSERT_TRUE(WriteAviDemoRecording(source_, options, error)) << error;
    }

    // Covers seconds 0 to 4; tests change only the fields they exercise, and every other field
    // keeps ExportRequest's default.
    ExportRequest Request(const fs::path& output) const {
        ExportRequest request;
        request.fromSecond = 0;
        request.toSecond = 4;
        request.output = output;
        return request;
    }

    // dir_ is declared before the paths built from it, because members are initialised in
    // declaration order.
    test::TempDir dir_;
    fs::path record_ = dir_ / "Record";
    fs::path out_ = dir_ / "out";
    fs::path source_ = record_ / (AviDemoName(20190412, 120000, true, 'F', 'N', 1) + ".avi");
};

// Worked: the range 1 to 2 gives clips of about 2.0 seconds, so toSecond is inclusive. The rear
// clip takes the front name with _R added.
TEST_F(ExportJobTest, BothCamerasOfARangeGoToAFrontAndARearClip) {
    ExportSource source(source_, true);
    ASSERT_TRUE(source.readable());
    ExportRequest request = Request(out_ / "clip.avi");
    request.fromSecond = 1;
    request.toSecond = 2;
    request.withSound = false;
    std::vector<double> reports;
    ExportControl control;
    // Every progress fraction is collected; the reports must never decrease and must end at
    // exactly 1.0.
    control.progress = [&](double done) { reports.push_back(done); };
    const ExportResult result = RunExportJob(source, request, control);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.outputs, (std::vector<fs::path>{out_ / "clip.avi", out_ / "clip_R.avi"}));
    // Listing the folder confirms that nothing besides the two clips, such as a partial file,
    // remains.
    EXPECT_EQ(FilesIn(out_), (std::vector<fs::path>{out_ / "clip.avi", out_ / "clip_R.avi"}));
    for (const fs::path& clip : result.outputs) {
        const Probe probe = ProbeFile(clip);
        EXPECT_EQ(probe.video, 1) << clip;
        // withSound set to false leaves both clips without an audio stream.
        EXPECT_EQ(probe.audio, 0) << clip;
        EXPECT_NEAR(probe.duration, 2.0, 0.3) << clip;  // seconds 1 and 2
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_DOUBLE_EQ(reports.back(), 1.0);
}

TEST_F(ExportJobTest, OneCameraAskedGivesOneClipUnderTheChosenName) {
    ExportSource source(source_, true);
    // Each pass writes only the requested name with no _R companion. replaceExisting lets the
    // second pass overwrite the first pass's file, and the default keeps sound.
    for (ExportCameras cameras : {ExportCameras::kFront, ExportCameras::kRear}) {
        ExportRequest request = Request(out_ / "one.avi");
        request.cameras = cameras;
        request.replaceExisting = true;
        const ExportResult result = RunExportJob(source, request);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(FilesIn(out_), std::vector<fs::path>{out_ / "one.avi"});
        const Probe probe = ProbeFile(out_ / "one.avi");
        EXPECT_EQ(probe.video, 1);
        EXPECT_EQ(probe.audio, 1);
    }
}

TEST_F(ExportJobTest, ACancelLeavesNoClip) {
    ExportSource source(source_, true);
    std::atomic<bool> cancel{false};
    // Cancelled before the start, and while the first clip is being written.
    for (bool early : {true, false}) {
        SCOPED_TRACE(early);
        cancel = early;
        ExportControl control;
        control.cancel = &cancel;
        // The first progress report sets the flag; that is how the second pass cancels while
        // writing, after which the job must remove what it wrote.
        control.progress = [&](double) { cancel = true; };
        const ExportResult result = RunExportJob(source, Request(out_ / "clip.avi"), control);
        EXPECT_EQ(result.status, ExportStatus::kCancelled);
        EXPECT_TRUE(FilesIn(out_).empty());
    }
}

// The rear clip cannot be written (a folder holds its name): the front clip is not left
// behind, and an earlier file under the front's name is as it was.
TEST_F(ExportJobTest, AFailedRearClipLeavesNoFrontClip) {
    // An earlier file under the front name must come through a failed job unchanged, even with
    // replaceExisting set.
    test::WriteFileBytes(out_ / "clip.avi", "an earlier export");
    const fs::path rear = out_ / "locked" / "clip_R.avi";
    fs::create_directories(rear.parent_path());
    test::WriteProtection protection(rear.parent_path());
    // WriteProtection makes the folder refuse new entries so the rear write fails; the test is
    // skipped where that cannot be arranged.
    if (!protection.active()) GTEST_SKIP() << "no way to make a folder refuse changes here";
    ExportSource source(source_, true);
    ExportRequest request = Request(out_ / "clip.avi");
    request.rearOutput = rear;
    request.replaceExisting = true;
    const ExportResult result = RunExportJob(source, request);
    EXPECT_EQ(result.status, ExportStatus::kFailed);
    EXPECT_EQ(result.problem, ExportProblem::kOutputFailed);
    // Only the earlier file and the protected folder remain, so no front clip or partial file is
    // left in out_.
    EXPECT_EQ(FilesIn(out_), (std::vector<fs::path>{out_ / "clip.avi", out_ / "locked"}));
    EXPECT_EQ(test::ReadFileBytes(out_ / "clip.avi"), "an earlier export");
    EXPECT_TRUE(fs::is_empty(rear.parent_path()));
}

// Refused before anything is written; a recording of the card is never replaced, any other
// existing file only when asked.
TEST_F(ExportJobTest, RefusalsWriteNothing) {
    // The front name is never created; only its rear counterpart is written. The output other
    // derives otherRear as its rear clip, which exists in Record.
    const fs::path other = record_ / (AviDemoName(20190412, 121000, true, 'F', 'N', 2) + ".avi");
    const fs::path otherRear =
        record_ / (AviDemoName(20190412, 121000, true, 'R', 'N', 2) + ".avi");
    test::WriteFileBytes(otherRear, "another recording");
    test::WriteFileBytes(out_ / "taken.avi", "the user's file");
    struct Case {
        const char* what;
        fs::path output;
        fs::path rearOutput;
        int from, to;
        bool replace;
        ExportProblem problem;
    };
    using P = ExportProblem;
    // A range must start before second 4: 4 to 4 is refused, though ranges ending at 4 are
    // accepted elsewhere. With x_R_N.avi the derived rear path equals the front path.
    const Case cases[] = {
        {"range past the end", out_ / "a.avi", {}, 0, 5, true, P::kRangeOutside},
        {"range ending before it starts", out_ / "a.avi", {}, 3, 2, true, P::kRangeOutside},
        {"range starting at the end", out_ / "a.avi", {}, 4, 4, true, P::kRangeOutside},
        {"the source itself", source_, {}, 0, 4, true, P::kOutputIsSource},
        {"rear onto a recording of the card", other, {}, 0, 4, true, P::kOutputIsRecording},
        {"existing output not to be replaced",
         out_ / "taken.avi",
         {},
         0,
         4,
         false,
         P::kOutputExists},
        {"two clips to one file", out_ / "a.avi", out_ / "a.avi", 0, 4, true, P::kClipsCollide},
        {"rear name already the rear camera's",
         out_ / "x_R_N.avi",
         {},
         0,
         4,
         true,
         P::kClipsCollide},
    };
    ExportSource source(source_, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportRequest request = Request(c.output);
        request.rearOutput = c.rearOutput;
        request.fromSecond = c.from;
        request.toSecond = c.to;
        request.replaceExisting = c.replace;
        const ExportResult result = RunExportJob(source, request);
        EXPECT_EQ(result.status, ExportStatus::kRefused);
        EXPECT_EQ(result.problem, c.problem);
        // Every refusal carries a message as well as a problem code.
        EXPECT_FALSE(result.error.empty());
    }
    // After every case out_ holds only the user's file, unchanged, and Record only the source and
    // otherRear.
    EXPECT_EQ(FilesIn(out_), std::vector<fs::path>{out_ / "taken.avi"});
    EXPECT_EQ(test::ReadFileBytes(out_ / "taken.avi"), "the user's file");
    EXPECT_EQ(test::ReadFileBytes(otherRear), "another recording");
    EXPECT_EQ(FilesIn(record_), (std::vector<fs::path>{source_, otherRear}));
}

// What ffprobe and ffmpeg make of a clip's video: its frames, whether the first is a key
// frame, and the errors of decoding every stream.
struct ClipCheck {
    int frames = 0;
    bool startsWithKeyFrame = false;
    std::string decodeErrors;
};

ClipCheck CheckClip(const fs::path& clip) {
    ClipCheck check;
    // packet=flags with csv=p=0 prints one line per packet of the first video stream. The line
    // count gives the frames, and a K in the first line's flags marks a key frame.
    auto packets = test::RunProcess("/usr/bin/ffprobe",
                                    {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                     "packet=flags", "-of", "csv=p=0", clip.string()});
    const std::vector<std::string> flags = test::OutputLines(packets.out);
    check.frames = static_cast<int>(flags.size());
    check.startsWithKeyFrame = !flags.empty() && flags.front().find('K') != std::string::npos;
    // An empty string means decoding reported no error, which the test requires.
    check.decodeErrors = test::PeerDecodeErrors(clip);
    return check;
}

// A range means the same for both containers: the same seconds in give a clip of as many
// whole seconds, from a key frame, that decodes without an error. Both sources have 30
// frames a second and a key frame at every second.
TEST_F(ExportJobTest, BothContainersCutTheSameSeconds) {
    KX_REQUIRE_PEERS();
    const fs::path mp4 = record_ / "20261210_073000_NF.mp4";
    demo::RecordingSpec spec;
    spec.audio = &test::SmallAudio();
    test::WriteSmallRecording(mp4, spec);
    struct Range {
        int from, to;
    } ranges[] = {{0, 0}, {1, 1}, {2, 2}, {1, 2}, {0, 2}};
    for (const fs::path& recording : {source_, mp4}) {
        // The second argument is true only for the .avi source.
        ExportSource source(recording, recording.extension() == ".avi");
        ASSERT_TRUE(source.readable()) << recording;
        for (const Range& range : ranges) {
            SCOPED_TRACE(testing::Message()
                         << recording.extension() << " " << range.from << "-" << range.to);
            // One output per container extension, replaced for each range.
            const fs::path clip = out_ / ("clip" + recording.extension().string());
            ExportRequest request = Request(clip);
            request.fromSecond = range.from;
            request.toSecond = range.to;
            request.cameras = ExportCameras::kFront;
            request.replaceExisting = true;
            const ExportResult result = RunExportJob(source, request);
            ASSERT_TRUE(result.ok()) << result.error;
            const ClipCheck check = CheckClip(clip);
            // Worked: the range 0 to 0 gives 30 frames and 1 to 2 gives 30 × (2 − 1 + 1) = 60, so
            // a range covers whole seconds, both ends included.
            EXPECT_EQ(check.frames, 30 * (range.to - range.from + 1));
            EXPECT_TRUE(check.startsWithKeyFrame);
            EXPECT_EQ(check.decodeErrors, "");
        }
    }
}

}  // namespace
}  // namespace kx

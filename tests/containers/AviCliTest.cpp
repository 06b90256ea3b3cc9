/*
 * Drives kxcard's AVI handling through the built program. avi-demo writes sample recordings into a
 * temporary folder, and info, samples, export and repair are run on them. Their JSON output, exit
 * status and effects on disk are checked. The demo set has a front-and-rear recording, a rear-only
 * one and one cut short before its index, and each test makes its own set. The tests also cover
 * refused input, how the rear clip's name is built from OUT's file name, and when export may
 * replace an existing file.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

TEST(KxcardAvi, DemoInfoSamplesAndExport) {
    test::TempDir dir;
    auto demo = test::RunProcess(kx::test::KxcardPath(),
                                 {"avi-demo", dir.path().string(), "--seconds", "2"});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    // The demo's file names are fixed, so the tests name them directly and expect the demo to
    // print each path.
    const std::string both = (dir / "rec1_0001_20190412_090000_F_N.avi").string();
    const std::string rearOnly = (dir / "rec0_0003_20190412_091000_R_N.avi").string();
    const std::string cut = (dir / "rec1_0004_20190412_091500_F_N.avi").string();
    for (const auto& f : {both, rearOnly, cut}) EXPECT_NE(demo.out.find(f), std::string::npos);

    auto info = test::RunProcess(kx::test::KxcardPath(), {"info", both});
    ASSERT_EQ(info.exitCode, 0);
    // For two seconds the counts follow from the rates: 60 frames at 30 per second (33333
    // microseconds each), 120 SENS samples at 60 per second and 2 GPSR samples at 1 per second.
    // The audio handler prints as four question marks.
    EXPECT_EQ(info.out,
              "{\"playable\":true,\"damaged\":false,\"frames\":60,\"usPerFrame\":33333,"
              "\"streams\":[{\"type\":\"vids\",\"handler\":\"H264\",\"rate\":30,\"scale\":1,"
              "\"length\":60},{\"type\":\"vids\",\"handler\":\"H264\",\"rate\":30,\"scale\":1,"
              "\"length\":60},{\"type\":\"auds\",\"handler\":\"????\",\"rate\":32000,\"scale\":2,"
              "\"length\":32000},{\"type\":\"txts\",\"handler\":\"GPSR\",\"rate\":1,\"scale\":1,"
              "\"length\":2},{\"type\":\"txts\",\"handler\":\"SENS\",\"rate\":60,\"scale\":1,"
              "\"length\":120}],\"videoStreams\":2,\"indexCount\":302}\n");
    auto samples = test::RunProcess(kx::test::KxcardPath(), {"samples", both});
    ASSERT_EQ(samples.exitCode, 0);
    const auto lines = test::OutputLines(samples.out);
    // samples prints one line per index entry, matching the indexCount of 302 that info reports.
    ASSERT_EQ(lines.size(), 302u);
    // The first entry is a GPS text chunk at offset 4, ahead of the first video chunk. That
    // chunk's flags of 16 is the AVI index keyframe bit.
    EXPECT_EQ(lines[0].rfind("{\"id\":\"03tx\",\"flags\":0,\"offset\":4,\"size\":", 0), 0u);
    EXPECT_EQ(lines[1].rfind("{\"id\":\"00dc\",\"flags\":16,", 0), 0u);

    // A recording cut short before its index: info, samples and export read it as found and
    // never write it; only repair does, and says so.
    const std::string asFound = test::ReadFileBytes(cut);
    // info still exits 0 on the cut file, but reports it unplayable and names the repair command
    // on standard error.
    auto damaged = test::RunProcess(kx::test::KxcardPath(), {"info", cut});
    EXPECT_EQ(damaged.exitCode, 0);
    EXPECT_NE(damaged.out.find("\"playable\":false,\"damaged\":true"), std::string::npos);
    EXPECT_NE(damaged.err.find("damaged: run kxcard repair " + cut), std::string::npos);
    // samples lists index entries, which the cut file lacks, so it fails with status 1.
    auto unlisted = test::RunProcess(kx::test::KxcardPath(), {"samples", cut});
    EXPECT_EQ(unlisted.exitCode, 1);
    const std::string cutClip = (dir / "cut_clip_F_N.avi").string();
    // export reads the cut file as found and still succeeds for the front camera.
    auto cutExport = test::RunProcess(kx::test::KxcardPath(), {"export", cut, cutClip, "--front"});
    EXPECT_EQ(cutExport.exitCode, 0) << cutExport.err;
    // None of the reading commands changed the cut file's bytes.
    EXPECT_EQ(test::ReadFileBytes(cut), asFound);
    // Only repair writes the file; afterwards info sees it as playable and undamaged.
    auto mended = test::RunProcess(kx::test::KxcardPath(), {"repair", cut});
    EXPECT_EQ(mended.exitCode, 0) << mended.err;
    EXPECT_NE(mended.out.find("\"repaired\":true"), std::string::npos) << mended.out;
    EXPECT_NE(test::ReadFileBytes(cut), asFound);
    auto again = test::RunProcess(kx::test::KxcardPath(), {"info", cut});
    EXPECT_NE(again.out.find("\"playable\":true,\"damaged\":false"), std::string::npos);

    // Front and rear into two files: the rear name has R for the camera letter.
    const std::string out = (dir / "rec0_0001_20190412_090001_F_N.avi").string();
    // One second, from 1 to 2. A two-camera source gives two outputs, and the rear one is named by
    // putting R in place of OUT's camera letter F.
    auto exported =
        test::RunProcess(kx::test::KxcardPath(), {"export", both, out, "--from", "1", "--to", "2"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const std::string rearOut = (dir / "rec0_0001_20190412_090001_R_N.avi").string();
    EXPECT_EQ(exported.out, "{\"ok\":true,\"method\":\"avi\",\"outputs\":[\"" + out + "\",\"" +
                                rearOut + "\"]}\n");
    EXPECT_TRUE(std::filesystem::exists(rearOut));

    // A one-camera file exports the camera its name gives, into OUT itself.
    const std::string single = (dir / "single_R_N.avi").string();
    // The rear-only source's name carries R, so its single camera goes into OUT itself. --no-sound
    // drops the audio stream, as the later info shows.
    auto one = test::RunProcess(kx::test::KxcardPath(), {"export", rearOnly, single, "--no-sound"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, "{\"ok\":true,\"method\":\"avi\",\"outputs\":[\"" + single + "\"]}\n");
    auto oneInfo = test::RunProcess(kx::test::KxcardPath(), {"info", single});
    EXPECT_NE(oneInfo.out.find("\"frames\":60"), std::string::npos) << oneInfo.out;
    EXPECT_EQ(oneInfo.out.find("auds"), std::string::npos);
}

TEST(KxcardAvi, BadInputFailsWithAMessage) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "junk.avi", "RIFF....AVI LIST");
    const std::string junk = (dir / "junk.avi").string();
    auto demo = test::RunProcess(kx::test::KxcardPath(),
                                 {"avi-demo", dir.path().string(), "--seconds", "1"});
    ASSERT_EQ(demo.exitCode, 0);
    const std::string both = (dir / "rec1_0001_20190412_090000_F_N.avi").string();
    const std::string out = (dir / "x_20190412_090000_F_N.avi").string();
    // Each list fails differently: no file, a missing file, a bare RIFF header, an empty range
    // from 1 to 1, --to without --from, a non-number, an OUT already marked R for a two-camera
    // source, and zero seconds.
    for (auto words : std::vector<std::vector<std::string>>{
             {"info"},
             {"info", (dir / "missing.avi").string()},
             {"samples", junk},
             {"export", junk, out},
             {"export", both, out, "--from", "1", "--to", "1"},
             {"export", both, out, "--to", "2"},
             {"export", both, out, "--from", "x"},
             {"export", both, (dir / "y_R_N.avi").string()},
             {"avi-demo", dir.path().string(), "--seconds", "0"}}) {
        auto result = test::RunProcess(kx::test::KxcardPath(), words);
        EXPECT_NE(result.exitCode, 0) << words[0] << " " << (words.size() > 1 ? words[1] : "");
        EXPECT_FALSE(result.err.empty());
    }
    // A rear name that cannot be made leaves no front output behind either.
    EXPECT_FALSE(std::filesystem::exists(dir / "y_R_N.avi"));
    // A file that is no recording is not described as one.
    for (const std::string& content : {std::string(), std::string("RIFF....AVI LIST")}) {
        // Both an empty file and a bare RIFF AVI header must give status 1, no output, and an
        // error naming the file.
        test::WriteFileBytes(dir / "junk.avi", content);
        auto info = test::RunProcess(kx::test::KxcardPath(), {"info", junk});
        EXPECT_EQ(info.exitCode, 1);
        EXPECT_TRUE(info.out.empty());
        EXPECT_NE(info.err.find(junk), std::string::npos) << info.err;
    }
}

// The rear clip is named from OUT's file name by the rule the export dialog uses, never from
// its folder; a failure of either clip leaves neither.
TEST(KxcardAvi, TheRearClipIsNamedFromTheFileNameOnly) {
    test::TempDir dir;
    auto demo = test::RunProcess(kx::test::KxcardPath(),
                                 {"avi-demo", dir.path().string(), "--seconds", "1"});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    const std::string both = (dir / "rec1_0001_20190412_090000_F_N.avi").string();
    struct Case {
        const char* out;
        const char* rear;
    };
    // Each pair is OUT and its expected rear name. An _F_ in the file name becomes _R_; otherwise
    // _R is added before the extension. The F of the folder name and the leading F of Fx are left
    // alone.
    const Case cases[] = {{"out3/Fx.avi", "out3/Fx_R.avi"},
                          {"out3/a.avi", "out3/a_R.avi"},
                          {"clip.avi", "clip_R.avi"},
                          {"o/front_F_E.avi", "o/front_R_E.avi"}};
    std::filesystem::create_directories(dir / "out3");
    std::filesystem::create_directories(dir / "o");
    for (const Case& c : cases) {
        const std::string out = (dir / c.out).string(), rear = (dir / c.rear).string();
        auto result = test::RunProcess(kx::test::KxcardPath(), {"export", both, out});
        ASSERT_EQ(result.exitCode, 0) << c.out << ": " << result.err;
        EXPECT_EQ(result.out, "{\"ok\":true,\"method\":\"avi\",\"outputs\":[\"" + out + "\",\"" +
                                  rear + "\"]}\n");
        // ffprobe confirms the rear clip holds one video stream and one audio stream.
        auto probe = test::RunProcess(
            "/usr/bin/ffprobe",
            {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", rear});
        EXPECT_EQ(probe.out, "video\naudio\n") << c.rear;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path().string() + "3RFx.avi"));

    // The rear clip cannot be written (a folder holds its name): no front clip is left.
    std::filesystem::create_directories(dir / "blocked_R.avi");
    auto blocked =
        test::RunProcess(kx::test::KxcardPath(), {"export", both, (dir / "blocked.avi").string()});
    EXPECT_NE(blocked.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "blocked.avi"));
}

// An existing output is replaced only with --overwrite; a recording of the card never is.
TEST(KxcardAvi, ExportReplacesOnlyWhatItMay) {
    test::TempDir dir;
    auto demo = test::RunProcess(kx::test::KxcardPath(),
                                 {"avi-demo", dir.path().string(), "--seconds", "1"});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    const std::string both = (dir / "rec1_0001_20190412_090000_F_N.avi").string();
    const std::filesystem::path rearOnly = dir / "rec0_0003_20190412_091000_R_N.avi";
    const std::string card = test::ReadFileBytes(rearOnly);
    const std::filesystem::path mine = dir / "exports" / "mine.avi";
    std::filesystem::create_directories(mine.parent_path());
    test::WriteFileBytes(mine, "the user's file");
    // OUT whose rear clip would be the card's rear-only recording.
    const std::string onCard = (dir / "rec0_0003_20190412_091000_F_N.avi").string();
    // All three are refused. OUT whose rear name is the card recording is refused even with
    // --overwrite. The user's existing file is refused without --overwrite, even when only the
    // front clip is asked for.
    for (auto words :
         std::vector<std::vector<std::string>>{{"export", both, onCard},
                                               {"export", both, onCard, "--overwrite"},
                                               {"export", both, mine.string(), "--front"}}) {
        auto result = test::RunProcess(kx::test::KxcardPath(), words);
        EXPECT_NE(result.exitCode, 0) << words[2];
        EXPECT_NE(result.err.find("export refused"), std::string::npos) << result.err;
    }
    // The refusals leave the card recording and the user's file as they were, and write no front
    // clip.
    EXPECT_EQ(test::ReadFileBytes(rearOnly), card);
    EXPECT_FALSE(std::filesystem::exists(onCard));
    EXPECT_EQ(test::ReadFileBytes(mine), "the user's file");

    // With --overwrite, replacing the user's own file is allowed.
    auto replaced = test::RunProcess(kx::test::KxcardPath(),
                                     {"export", both, mine.string(), "--front", "--overwrite"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_NE(test::ReadFileBytes(mine), "the user's file");
}

}  // namespace
}  // namespace kx

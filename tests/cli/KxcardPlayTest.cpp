/*
 * Tests the play subcommand end to end. A short H.264 clip is made with the system ffmpeg, then
 * played with --fast and a --script of timed actions. The JSON lines on standard output are
 * checked for the play messages and a final summary. The other tests check that bad arguments, and
 * a temporary folder that cannot be made, fail with a message.
 */
#include <gtest/gtest.h>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

TEST(KxcardPlay, PrintsThePlayMessagesAndASummary) {
    test::TempDir dir;
    auto file = dir / "clip.mp4";
    // Three seconds at 30 frames per second, with a keyframe every 30 frames and no B-frames, in
    // the widely supported yuv420p format.
    ASSERT_EQ(test::RunProcess("/usr/bin/ffmpeg",
                               {"-loglevel", "error", "-f", "lavfi", "-i",
                                "testsrc=size=160x120:rate=30", "-t", "3", "-c:v", "libx264", "-g",
                                "30", "-bf", "0", "-pix_fmt", "yuv420p", file.string()})
                  .exitCode,
              0);
    // Script steps are separated by semicolons, each a number, a colon and an action. The pause
    // and the seek to 2000 must later show up as messages carrying those values.
    auto result = test::RunProcess(
        kx::test::KxcardPath(),
        {"play", file.string(), "--fast", "--script", "0:pause;50:seek=2000;60:resume"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"code\":1,\"value\":0}"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"code\":2,\"value\":2000}"), std::string::npos) << result.out;
    // Finds the opening brace of the last object holding a frames field, which is taken to be the
    // summary.
    std::string last = result.out.substr(result.out.rfind('{', result.out.rfind("\"frames\"")));
    EXPECT_EQ(last.rfind("{\"frames\":{\"front\":", 0), 0u) << last;
    // The clip has no rear video and no sound, so the rear frame count and audioBlocks must both
    // be zero.
    EXPECT_NE(last.find("\"rear\":0},\"audioBlocks\":0,\"wall\":"), std::string::npos) << last;
}

TEST(KxcardPlay, RefusesBadArguments) {
    for (auto words :
         std::vector<std::vector<std::string>>{{"play"},
                                               {"play", "/nonexistent.mp4"},
                                               {"play", "/etc/hostname", "--speed", "7"},
                                               {"play", "/etc/hostname", "--script", "x:pause"}}) {
        auto result = test::RunProcess(kx::test::KxcardPath(), words);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_FALSE(result.err.empty());
    }
}

// The scratch folder is a fresh private one; when none can be made, the command says so.
TEST(KxcardPlay, AScratchFolderThatCannotBeMadeIsAClearError) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "clip.mp4", "not played");
    // Pointing TMPDIR at a folder that does not exist makes the scratch folder impossible to
    // create.
    auto result = test::RunProcess(kx::test::KxcardPath(), {"play", (dir / "clip.mp4").string()},
                                   {{"TMPDIR", (dir / "missing").string()}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("kxcard: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("temporary folder"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace kx

/*
 * Plays MP4 recordings from a demo card through SyncPlayer, using MakeIndexSource to choose the
 * source. The card is made once for the whole suite in SetUpTestSuite and deleted in
 * TearDownTestSuite. Each test gets its own scratch folder for the packet file, its own channels
 * and a fresh player. File picks a card file by the ending of its name and by whether the name
 * holds "073400", which these tests treat as the later layout. The tests check the end message,
 * the frames shown on each camera, the queued sound blocks and whether the rear is present.
 */
#include <gtest/gtest.h>

#include "demo/DemoCard.h"
#include "player/CNullDraw.h"
#include "player/SourceChoice.h"
#include "player/SyncPlayer.h"
#include "support/RecordingMsgTarget.h"
#include "support/TempDir.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

// One small demo card for every test of this file.
class Mp4PlayerTest : public testing::Test {
  protected:
    // Small frame sizes keep the card quick to make. Two seconds give each camera enough pictures
    // for the 55-frame checks below.
    static void SetUpTestSuite() {
        card_ = new test::TempDir;
        demo::CardOptions options;
        options.seconds = 2;
        options.frontWidth = 96;
        options.frontHeight = 64;
        options.rearWidth = 48;
        options.rearHeight = 32;
        demo::CardResult result = demo::MakeDemoCard(card_->path(), options);
        ASSERT_TRUE(result.ok) << result.error;
        // The paths are copied into the static list so that every test's File lookup can search
        // them.
        for (const auto& file : result.files) files_.push_back(file);
    }
    // files_ is cleared so that a repeated run of the suite does not keep paths from a card that
    // has already been deleted.
    static void TearDownTestSuite() {
        delete card_;
        files_.clear();
    }
    // Returns the first file whose name ends with suffix and whose "073400" presence matches
    // laterLayout. If none matches it returns an empty path, which the tests check with empty().
    static std::filesystem::path File(const std::string& suffix, bool laterLayout) {
        for (const auto& file : files_) {
            std::string name = file.filename().string();
            if (name.ends_with(suffix) && (name.find("073400") != std::string::npos) == laterLayout)
                return file;
        }
        return {};
    }

    void SetUp() override {
        PlayerEnvironment environment;
        environment.owner = &messages_;
        environment.wave = &wave_;
        // The packet file is placed in the test's scratch folder. "wb+" creates the file, or
        // truncates an existing one, for both reading and writing.
        environment.openPacketFile = [this] { return OpenFile(scratch_ / "playfile.dat", "wb+"); };
        environment.createPresenter = [](VideoChannel& channel) {
            return channel.CreatePresenter(std::make_unique<CNullDraw>());
        };
        player_ = std::make_unique<SyncPlayer>(front_, rear_, audioIndex_, std::move(environment));
    }
    void TearDown() override { player_->StopPlay(); }

    // The card is held by a raw pointer, so its lifetime follows the suite hooks rather than
    // static destruction at program exit.
    static inline test::TempDir* card_ = nullptr;
    static inline std::vector<std::filesystem::path> files_;
    test::TempDir scratch_;
    SampleIndex frontIndex_, rearIndex_, audioIndex_;
    VideoChannel front_{0, frontIndex_}, rear_{1, rearIndex_};
    SilentWaveOut wave_;
    test::RecordingMsgTarget messages_;
    std::unique_ptr<SyncPlayer> player_;
};

TEST_F(Mp4PlayerTest, AnEarlierLayoutRecordingPlaysWithItsRearPartnerAndSound) {
    auto front = File("_NF.mp4", false), rear = File("_NR.mp4", false);
    ASSERT_FALSE(front.empty());
    auto source = MakeIndexSource(front, rear, true);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(player_->StartPlay(std::move(source), 0));
    // Value 0 of EndedOrRearFailed is the end of the play. The checks after it read the counters
    // as they stand at that end.
    ASSERT_TRUE(messages_.WaitFor(PlayCode::EndedOrRearFailed, 0, 10s));
    EXPECT_TRUE(player_->rearPresent());
    EXPECT_GE(player_->framesShown(0), 55);
    EXPECT_GE(player_->framesShown(1), 55);
    EXPECT_GT(player_->audioBlocksQueued(), 10) << "AAC decoded and queued";
    // The front channel learns its frame rate from the earlier-layout file, which here is 30.
    EXPECT_EQ(front_.frameRate(), 30);
}

TEST_F(Mp4PlayerTest, AMissingRearPartnerLeavesTheFront) {
    auto front = File("_NF.mp4", false);
    // The rear path does not exist. The player first reports EndedOrRearFailed with value 1, then
    // plays the front alone to its end with value 0.
    ASSERT_TRUE(player_->StartPlay(MakeIndexSource(front, scratch_ / "gone_NR.mp4", true), 0));
    EXPECT_TRUE(messages_.WaitFor(PlayCode::EndedOrRearFailed, 1, 2s));
    ASSERT_TRUE(messages_.WaitFor(PlayCode::EndedOrRearFailed, 0, 10s));
    EXPECT_FALSE(player_->rearPresent());
    EXPECT_GE(player_->framesShown(0), 55);
}

TEST_F(Mp4PlayerTest, ALaterLayoutRecordingGoesThroughFfmpeg) {
    auto front = File("_NF.mp4", true);
    ASSERT_FALSE(front.empty());
    // An empty rear path asks for the front camera only.
    ASSERT_TRUE(player_->StartPlay(MakeIndexSource(front, {}, true), 0));
    ASSERT_TRUE(messages_.WaitFor(PlayCode::EndedOrRearFailed, 0, 10s));
    EXPECT_GE(player_->framesShown(0), 55);
}

TEST(SourceChoice, AFileThatIsNoRecordingGivesNoSource) {
    test::TempDir dir;
    // The file has the front-camera naming but holds 100 'x' bytes, so MakeIndexSource returns
    // nullptr instead of a source.
    test::WriteFileBytes(dir / "x_NF.mp4", std::string(100, 'x'));
    EXPECT_EQ(MakeIndexSource(dir / "x_NF.mp4", {}, true), nullptr);
}

}  // namespace
}  // namespace kx

/*
 * Plays a recording, and optionally a rear one beside it, through a SyncPlayer with null video
 * presenters and a silent wave output. Each play message is printed as a JSON line stamped with
 * the milliseconds since the start. The player posts its messages into a MessageQueue guarded by a
 * mutex. The main loop waits on that queue until the next scripted command is due, then issues the
 * command. Scratch files go to a private temporary folder, which is removed on both exits once
 * created. A last JSON line reports frames shown per camera, audio blocks queued and wall time.
 */
#include "cli/PlayCommands.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <unistd.h>

#include "cli/HelperPrograms.h"
#include "cli/Json.h"
#include "platform/PrivateTempFolder.h"
#include "platform/TickCount.h"
#include "player/CNullDraw.h"
#include "player/SourceChoice.h"
#include "player/SyncPlayer.h"

namespace kx::cli {
namespace {

using Clock = std::chrono::steady_clock;

// Collects the player's messages for the main thread, which prints them.
class MessageQueue : public MsgTarget {
  public:
    // The item is stamped when posted, so the printed ms is the player's time of posting, not of
    // printing. The lock is released before notify_all, so a woken waiter does not at once block
    // on the mutex.
    void Post(Msg msg, std::intptr_t wParam, std::intptr_t lParam) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({msg, wParam, lParam, Clock::now()});
        }
        changed_.notify_all();
    }
    struct Item {
        Msg msg;
        std::intptr_t wParam, lParam;
        Clock::time_point at;
    };
    // Waits until an item is present or the deadline passes; the predicate absorbs spurious
    // wakeups. nullopt means the deadline passed with nothing queued, which the caller takes as
    // "the next command is due". Items come out in posting order.
    std::optional<Item> Next(Clock::time_point until) {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, until, [this] { return !queue_.empty(); });
        if (queue_.empty()) return std::nullopt;
        Item item = queue_.front();
        queue_.pop_front();
        return item;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> queue_;
};

struct ScriptCommand {
    long atMs;
    std::string name;
    long value;
};

// "2000:pause;2500:seek=30000;3000:step" -> commands in time order.
std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text) {
    std::vector<ScriptCommand> commands;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        std::string item =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // With no ';' left, start jumps to the end and the loop finishes after this item.
        start = end == std::string::npos ? text.size() : end + 1;
        if (item.empty()) continue;
        std::size_t colon = item.find(':');
        if (colon == std::string::npos) return std::nullopt;
        std::optional<long> at = ParseWhole<long>(std::string_view(item).substr(0, colon));
        std::string action = item.substr(colon + 1);
        std::size_t equals = action.find('=');
        // A command written without '=' gets the value 0. So a bare "seek" parses and seeks to 0.
        std::optional<long> value = 0L;
        if (equals != std::string::npos)
            value = ParseWhole<long>(std::string_view(action).substr(equals + 1));
        if (!at || !value) return std::nullopt;
        // When there is no '=', substr(0, npos) takes the whole action as the name.
        ScriptCommand command{*at, action.substr(0, equals), *value};
        static const std::set<std::string> known = {"pause", "resume", "seek", "step",
                                                    "back",  "speed",  "stop"};
        if (!known.count(command.name) || command.atMs < 0) return std::nullopt;
        commands.push_back(command);
    }
    std::stable_sort(commands.begin(), commands.end(),
                     [](const auto& a, const auto& b) { return a.atMs < b.atMs; });
    return commands;
}

struct PlayOptions {
    std::string file;
    std::string rearFile;
    int speed = kNormalSpeed;
    int startSeconds = 0;
    std::vector<ScriptCommand> script;
    bool fast = false;
};

int RunPlay(const PlayOptions& options) {
    std::filesystem::path file = options.file;
    if (!std::filesystem::is_regular_file(file)) return Failure(file.string() + ": no such file");
    const int startSeconds = options.startSeconds;
    const std::vector<ScriptCommand>& script = options.script;
    const bool fast = options.fast;
    // The decoders' own chatter would mix with the JSON lines; failures are traced instead.
    av_log_set_level(AV_LOG_FATAL);

    // Scratch files of this run live in a private temporary folder.
    std::string scratchError;
    // An empty path signals failure, with the reason left in scratchError.
    const std::filesystem::path scratch = CreatePrivateTempFolder("kxcard-play-", scratchError);
    if (scratch.empty()) return Failure(scratchError);
    // Holds the step file handed to the player. It is reset before the scratch folder is removed
    // at the end.
    UniqueFile stepFile;

    SampleIndex frontIndex, rearIndex, audioIndex;
    VideoChannel front(0, frontIndex), rear(1, rearIndex);
    SilentWaveOut wave(fast);
    MessageQueue messages;
    PlayerEnvironment environment;
    environment.owner = &messages;
    environment.wave = &wave;
    // Each call reopens stepfile.dat with "wb+", truncating it, and replaces the handle in
    // stepFile. The player receives a raw pointer, valid while stepFile holds that handle.
    environment.stepFile = [&](std::uint64_t) {
        stepFile = OpenFile(scratch / "stepfile.dat", "wb+");
        return stepFile.get();
    };
    // The packet file is opened and removed by name in the same private folder.
    environment.openPacketFile = [&] { return OpenFile(scratch / "playfile.dat", "wb+"); };
    environment.releasePacketFile = [&] { std::filesystem::remove(scratch / "playfile.dat"); };
    // Every channel's presenter gets a CNullDraw in the YV12 display format, so no real drawing
    // target is needed.
    environment.createPresenter = [](VideoChannel& channel) {
        return channel.CreatePresenter(std::make_unique<CNullDraw>(kDisplayYv12, false));
    };
    environment.fastClock = fast;

    SyncPlayer player(front, rear, audioIndex, environment);
    player.SetSpeed(options.speed);
    Clock::time_point start = Clock::now();
    std::filesystem::path rearFile = options.rearFile;
    // A missing rear file is only warned about. Its path is still passed on, and per the message
    // the front plays alone.
    if (!rearFile.empty() && !std::filesystem::exists(rearFile))
        std::fprintf(stderr, "kxcard: %s: no such file; playing the front alone\n",
                     rearFile.c_str());
    auto source = MakeIndexSource(file, rearFile, true);
    // A source that cannot be made and a failed start both end here. The scratch folder is removed
    // before returning.
    if (!source || !player.StartPlay(std::move(source), startSeconds)) {
        std::filesystem::remove_all(scratch);
        return Failure(file.string() + ": cannot be played");
    }

    auto msSinceStart = [&](Clock::time_point at) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(at - start).count();
    };
    std::size_t nextCommand = 0;
    bool done = false, startSeekDone = false;
    int status = 0;
    while (!done) {
        // The deadline is the next command's time after the start. With no command left it is one
        // hour after the start.
        Clock::time_point wakeUp =
            start + std::chrono::milliseconds(
                        nextCommand < script.size() ? script[nextCommand].atMs : 3'600'000);
        if (auto item = messages.Next(wakeUp)) {
            // Messages other than PlayMessage are dropped unprinted.
            if (item->msg != Msg::PlayMessage) continue;
            PrintJson({{"ms", static_cast<std::int64_t>(msSinceStart(item->at))},
                       {"code", static_cast<std::int64_t>(item->wParam)},
                       {"value", static_cast<std::int64_t>(item->lParam)}});
            auto code = static_cast<PlayCode>(item->wParam);
            // startSeekDone makes this run only for the first Started message, so later Started
            // messages do not seek again.
            if (code == PlayCode::Started && !startSeekDone) {
                // As the control panel does: a recording opened at a time inside it goes
                // there, and one that started paused (AVI, or a start time) plays now.
                startSeekDone = true;
                if (startSeconds > 0) player.Seek(startSeconds * 1000);
                if (player.paused()) player.Pause(false);
            }
            // Only lParam 0 ends the run. Any other value is printed and playing goes on.
            if (code == PlayCode::EndedOrRearFailed && item->lParam == 0) done = true;
            // CannotPlay ends the loop with status 1, yet the summary line is still printed.
            if (code == PlayCode::CannotPlay) {
                done = true;
                status = 1;
            }
            continue;
        }
        // A timeout with no command left just waits again.
        if (nextCommand >= script.size()) continue;
        // A command runs only when Next times out with the queue empty. A steady stream of
        // messages therefore delays scripted commands past their times, and each command runs
        // once.
        const ScriptCommand& command = script[nextCommand++];
        if (command.name == "pause")
            player.Pause(true);
        else if (command.name == "resume")
            player.Pause(false);
        else if (command.name == "seek")
            player.Seek(static_cast<std::int32_t>(command.value));
        else if (command.name == "step")
            player.Step(false);
        else if (command.name == "back")
            player.Step(true);
        else if (command.name == "speed")
            player.SetSpeed(static_cast<int>(command.value));
        else if (command.name == "stop")
            done = true;
    }
    // Counts and wall time are read before StopPlay.
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    int frontFrames = player.framesShown(0), rearFrames = player.framesShown(1);
    int blocks = player.audioBlocksQueued();
    player.StopPlay();
    // The step file is released before its folder is deleted.
    stepFile.reset();
    std::filesystem::remove_all(scratch);
    PrintJson({{"frames", {{"front", frontFrames}, {"rear", rearFrames}}},
               {"audioBlocks", blocks},
               {"wall", JsonNumber(wall)}});
    return status;
}

}  // namespace

// --script is parsed when the argument is read. An invalid script throws CLI::ValidationError, so
// the parser reports it as a bad argument before RunPlay starts.
void AddPlayCommands(CommandLine& line) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* play = line.Add(line.root(), "play", HelperDescription("play"),
                              [options] { return RunPlay(*options); });
    play->add_option("FILE", options->file, "the front (or only) recording")->required();
    play->add_option("--rear", options->rearFile, "the rear recording played beside it");
    // The upper bound kSpeedCount - 1 keeps the speed a valid index.
    AddWhole(*play, "--speed", options->speed, 0, kSpeedCount - 1,
             "0 slow, 1 normal, 2 fast, 3 fastest (default 1)");
    AddWhole(*play, "--start", options->startSeconds, 0, std::numeric_limits<int>::max(),
             "the second to start at");
    play->add_option_function<std::string>(
            "--script",
            [options](const std::string& text) {
                auto script = ParseScript(text);
                if (!script)
                    throw CLI::ValidationError(
                        "--script",
                        "expected MS:COMMAND[=VALUE];... with pause, resume, seek=MS, step, "
                        "back, speed=N, stop");
                options->script = std::move(*script);
            },
            "commands at times after the start, as 2000:pause;2500:seek=30000")
        ->type_name("CMDS");
    play->add_flag("--fast", options->fast, "decode as fast as possible, without pacing");
}

}  // namespace kx::cli

/*
 * Registers the mkdemo and avi-demo subcommands. Each command keeps its options in a struct behind
 * a shared_ptr held both by the option bindings and by the action lambda, so CLI11 fills the
 * struct during the parse and the action reads it afterwards. mkdemo refuses a folder that already
 * holds a card, copies only the options given over demo::CardOptions' defaults, makes the card and
 * prints one JSON line per file. avi-demo writes its set and prints the files as one JSON list.
 */
#include "cli/DemoCommands.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cli/HelperPrograms.h"
#include "cli/Json.h"
#include "demo/AviDemo.h"
#include "demo/DemoCard.h"
#include "library/CardDiscovery.h"

extern "C" {
#include <libavutil/log.h>
}

namespace kx::cli {
namespace {

// The longest demo recording: the camera's longest file.
constexpr int kMaxDemoSeconds = 185;
// Picture sizes the sample tables can describe; even sides for 4:2:0 pictures.
constexpr int kMinSide = 16, kMaxWidth = 4096, kMaxHeight = 2304;

struct Size {
    int width = 0;
    int height = 0;
};

// Adds "--name WxH": even sides within the limits above, each read by ParseWhole.
CLI::Option* AddSize(CLI::App& command, const std::string& name, std::optional<Size>& size,
                     const std::string& description) {
    // Splits at the first 'x' and reads each side with ParseWhole. "1920x1080" gives 1920 by 1080.
    // "1920X1080" has no 'x' and fails. "1920x1080x2" fails because "1080x2" is not a whole
    // number.
    auto read = [&size, name](const std::string& text) {
        const std::size_t x = text.find('x');
        std::optional<int> width, height;
        if (x != std::string::npos) {
            width = ParseWhole<int>(std::string_view(text).substr(0, x));
            height = ParseWhole<int>(std::string_view(text).substr(x + 1));
        }
        // (width | height) & 1 is set when either side is odd, so "1921x1080" is refused.
        if (!width || !height || *width < kMinSide || *height < kMinSide || *width > kMaxWidth ||
            *height > kMaxHeight || (*width | *height) & 1)
            throw CLI::ValidationError(
                name, "needs WxH with even sides, 16..4096 x 16..2304, not \"" + text + "\"");
        // Only a size that passed every check is stored; a refused one leaves the optional empty.
        size = Size{*width, *height};
    };
    return command.add_option_function<std::string>(name, read, description)->type_name("WxH");
}

struct MakeDemoOptions {
    std::string folder;
    // Options left empty keep the defaults of demo::CardOptions.
    std::optional<int> seconds;
    std::optional<Size> frontSize;
    std::optional<Size> rearSize;
    bool hevc = false;
    bool single = false;
    bool pair = false;
};

int RunMakeDemo(const MakeDemoOptions& options) {
    // A demo card would replace the settings and recordings of a card already there.
    if (RecognizeCard(options.folder) != kCardFormNone)
        return Failure(options.folder +
                       " already holds a card; nothing was written (give a new or empty folder, "
                       "or move the card's files away first)");
    demo::CardOptions card;
    if (options.seconds) card.seconds = *options.seconds;
    if (options.frontSize) {
        card.frontWidth = options.frontSize->width;
        card.frontHeight = options.frontSize->height;
    }
    if (options.rearSize) {
        card.rearWidth = options.rearSize->width;
        card.rearHeight = options.rearSize->height;
    }
    card.hevc = options.hevc;
    card.single = options.single;
    card.pair = options.pair;
    // Keeps FFmpeg's messages below error level off the output, which is left to the JSON lines
    // and kxcard's own messages.
    av_log_set_level(AV_LOG_ERROR);
    demo::CardResult result = demo::MakeDemoCard(options.folder, card);
    // Files written are listed even when the card failed, before the failure message; a size that
    // cannot be read is printed as 0.
    for (const auto& file : result.files) {
        std::error_code error;
        auto bytes = std::filesystem::file_size(file, error);
        PrintJson({{"file", file.string()}, {"bytes", std::int64_t(error ? 0 : bytes)}});
    }
    if (!result.ok) return Failure(result.error);
    return 0;
}

struct AviDemoOptions {
    std::string folder;
    int seconds = 10;
};

int RunAviDemo(const AviDemoOptions& options) {
    std::string error;
    const auto files = WriteAviDemoSet(options.folder, options.seconds, error);
    // An empty list is taken as failure, and error's text is reported.
    if (files.empty()) return Failure(error);
    Json list = Json::array();
    for (const auto& file : files) list.push_back(file.string());
    PrintJson({{"ok", true}, {"files", list}});
    return 0;
}

}  // namespace

void AddDemoCommands(CommandLine& line) {
    // Shared by the option bindings and the action, so it lives as long as the command tree uses
    // it.
    auto demo = std::make_shared<MakeDemoOptions>();
    CLI::App* command = line.Add(line.root(), "mkdemo", HelperDescription("mkdemo"),
                                 [demo] { return RunMakeDemo(*demo); });
    command->add_option("DIR", demo->folder, "the card's folder (new or without a card)")
        ->required();
    AddWhole(*command, "--seconds", demo->seconds, 1, kMaxDemoSeconds,
             "the length of each recording");
    AddSize(*command, "--size", demo->frontSize, "the front camera's picture size");
    AddSize(*command, "--rear-size", demo->rearSize, "the rear camera's picture size");
    command->add_flag("--hevc", demo->hevc, "H.265 pictures instead of H.264");
    CLI::Option* single = command->add_flag("--single", demo->single, "one front recording only");
    // CLI11 rejects --single and --pair given together.
    command->add_flag("--pair", demo->pair, "one front and rear pair only")->excludes(single);

    auto avi = std::make_shared<AviDemoOptions>();
    command = line.Add(line.root(), "avi-demo", HelperDescription("avi-demo"),
                       [avi] { return RunAviDemo(*avi); });
    command->add_option("OUT_DIR", avi->folder, "the folder written")->required();
    // Without --seconds the struct's 10 stays.
    AddWhole(*command, "--seconds", avi->seconds, 1, kMaxDemoSeconds,
             "the length of each recording (default 10)");
}

}  // namespace kx::cli

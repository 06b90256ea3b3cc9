#include "cli/AppCommands.h"

#include <cstdio>

#include "base/LanguageTable.h"
#include "base/Version.h"
#include "cli/Json.h"
#include "platform/ProgramPath.h"

namespace kx::cli {
namespace {

struct TextOptions {
    std::string key;
    int section = 0;
    std::string programFolder;
    std::string language;
};

int RunVersion() {
    PrintJson({{"program", kViewerExecutableName}, {"version", BuildVersionText()}});
    return 0;
}

int RunText(const TextOptions& options) {
    LanguageTable table;
    table.Select(
        options.language.empty() ? std::string(kViewerLanguage) : options.language,
        options.programFolder.empty() ? RunningProgramFolder().string() : options.programFolder);
    const std::string& text = table.Text(options.key, options.section);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

}  // namespace

void AddAppCommands(CommandLine& line) {
    line.Add(line.root(), "version", "Print the program's name and version", RunVersion);

    auto options = std::make_shared<TextOptions>();
    CLI::App* text = line.Add(line.root(), "text", "Print a text of the language files",
                              [options] { return RunText(*options); });
    text->add_option("KEY", options->key, "the text's key")->required();
    AddWhole(*text, "SECTION", options->section, int{kSectionLabel}, int{kSectionTooltip},
             "0 label, 1 message, 2 tool tip")
        ->required();
    text->add_option("--program-dir", options->programFolder,
                     "the folder holding lng/ (default: the program's folder)");
    text->add_option("--language", options->language, "the language file's name");
}

}  // namespace kx::cli

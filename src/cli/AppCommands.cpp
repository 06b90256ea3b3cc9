#include "cli/AppCommands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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

// The languages of the program folder: the names of lng/*.dat, sorted.
std::vector<std::string> InstalledLanguages(const std::filesystem::path& languageFolder) {
    std::vector<std::string> names;
    std::error_code error;
    // Errors are collected instead of thrown: a missing or unreadable lng folder, or a failed
    // step, ends the loop with the names found so far.
    for (std::filesystem::directory_iterator entry(languageFolder, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::filesystem::path& file = entry->path();
        // Only regular files ending in .dat count. The stem is the name given to --language, so
        // lng/english.dat gives english.
        if (file.extension() == ".dat" && entry->is_regular_file(error))
            names.push_back(file.stem().string());
    }
    // Sorted so the failure message lists the names in a stable order.
    std::sort(names.begin(), names.end());
    return names;
}

int RunText(const TextOptions& options) {
    const std::filesystem::path programFolder = options.programFolder.empty()
                                                    ? RunningProgramFolder()
                                                    : std::filesystem::path(options.programFolder);
    const std::string language =
        options.language.empty() ? std::string(kViewerLanguage) : options.language;
    // A language without its file would print every key as its own text.
    const std::vector<std::string> installed = InstalledLanguages(programFolder / "lng");
    if (std::find(installed.begin(), installed.end(), language) == installed.end()) {
        std::string names;
        // Builds a comma-separated list such as "english, japan".
        for (const std::string& name : installed) names += (names.empty() ? "" : ", ") + name;
        return Failure(
            "language " + language + " is not installed in " + (programFolder / "lng").string() +
            (names.empty() ? " (it holds no language files)" : " (installed: " + names + ")"));
    }
    LanguageTable table;
    table.Select(language, programFolder);
    const std::string& text = table.Text(options.key, options.section);
    // fwrite writes the text's exact bytes, zero bytes included, followed by one newline.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

}  // namespace

void AddAppCommands(CommandLine& line) {
    line.Add(line.root(), "version", "Print the program's name and version", RunVersion);

    // Shared with the callback so the parsed values outlive this function.
    auto options = std::make_shared<TextOptions>();
    CLI::App* text = line.Add(line.root(), "text", "Print a text of the language files",
                              [options] { return RunText(*options); });
    text->add_option("KEY", options->key, "the text's key")->required();
    // SECTION is limited to kSectionLabel..kSectionTooltip.
    AddWhole(*text, "SECTION", options->section, int{kSectionLabel}, int{kSectionTooltip},
             "0 label, 1 message, 2 tool tip")
        ->required();
    text->add_option("--program-dir", options->programFolder,
                     "the folder holding lng/ (default: the program's folder)");
    text->add_option("--language", options->language,
                     "the language file's name, as in lng/NAME.dat (default japan)");
}

}  // namespace kx::cli

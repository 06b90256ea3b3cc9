/*
 * Builds kxcard's CLI11 command tree and runs one parse of it. The root demands one subcommand.
 * Add hangs a subcommand off any parent and routes its action's return value into status_ through
 * the CLI11 callback, so Run can return what the chosen action gave. Run first strips the global
 * options from argv and sets the trace fallback from them. It then handles a missing command,
 * help, --version and unknown names itself before CLI11 parses the rest, and parse errors become a
 * status-2 message through UsageError.
 */
#include "cli/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Trace.h"

namespace kx::cli {

CommandLine::CommandLine(const std::string& description) : app_(description, "kxcard") {
    app_.require_subcommand(1);
    app_.get_formatter()->column_width(34);
    // Listed for the help only: Run takes it out before CLI11 parses the words.
    app_.add_flag("--verbose", verboseListed_,
                  "print the core's trace lines on standard error (any command)");
}

GlobalOptions TakeGlobalOptions(std::vector<char*>& words) {
    GlobalOptions options;
    // Starts after argv[0], which must stay first for CLI11; the empty check keeps begin()+1 from
    // passing end. Example: {"kxcard","--verbose","drives","d"} gives verbose and leaves
    // {"kxcard","drives","d"}, while a --verbose after "--" stays in the command's words.
    for (auto word = words.begin() + (words.empty() ? 0 : 1); word != words.end();) {
        if (std::strcmp(*word, "--") == 0) break;
        if (std::strcmp(*word, "--verbose") == 0) {
            options.verbose = true;
            // erase returns the element after the removed one, so the loop must not step again
            // here.
            word = words.erase(word);
        } else {
            ++word;
        }
    }
    return options;
}

CLI::App* CommandLine::Add(CLI::App& parent, const std::string& name,
                           const std::string& description, std::function<int()> action) {
    CLI::App* command = parent.add_subcommand(name, description);
    // The action's result becomes Run's return value; status_ stays 0 if no callback runs.
    if (action)
        command->callback([this, action = std::move(action)] { status_ = action(); });
    else
        command->require_subcommand(1);
    return command;
}

int CommandLine::Run(int argc, char** argv) {
    std::vector<char*> words(argv, argv + argc);
    global_ = TakeGlobalOptions(words);
    // Set before any parse or action, so every trace line from the chosen command follows the
    // flag.
    SetTraceFallback(global_.verbose ? TraceFallback::kStandardError : TraceFallback::kDiscard);
    argc = static_cast<int>(words.size());
    argv = words.data();
    // Only the program name is left, e.g. "kxcard --verbose", so help goes to standard error with
    // status 2.
    if (argc < 2) {
        std::fputs(app_.help().c_str(), stderr);
        return 2;
    }
    std::string command = argv[1];
    // --version is the version command, as users of other tools type it.
    static char versionCommand[] = "version";
    if (command == "--version") {
        words[1] = versionCommand;
        command = versionCommand;
    }
    if (command == "help") {
        std::fputs(app_.help().c_str(), stdout);
        return 0;
    }
    const bool known =
        !app_.get_subcommands([&](CLI::App* sub) { return sub->check_name(command); }).empty();
    // Names starting with "-" (such as --help) still go to CLI11; any other unknown name gets this
    // message instead of CLI11's.
    if (!command.starts_with("-") && !known)
        return UsageError("unknown command " + command + " (see kxcard --help)");
    try {
        app_.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app_.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app_.exit(help);
    } catch (const CLI::ParseError& error) {
        std::string message = error.what();
        // Some CLI11 errors carry no text; their name is printed then.
        if (message.empty()) message = error.get_name();
        return UsageError(message + " (see --help)");
    }
    return status_;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "kxcard: %s\n", message.c_str());
    return 2;
}

int Failure(const std::string& message) {
    std::fprintf(stderr, "kxcard: %s\n", message.c_str());
    return 1;
}

}  // namespace kx::cli

#pragma once
// kxcard's command line: CLI11 subcommands, each with its own --help, one way of reading
// numbers, and the exit statuses (0 done, 1 failed, 2 bad arguments).
#include <charconv>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace kx::cli {

// A whole decimal number: digits, a leading minus sign for signed types, nothing else (no
// sign for unsigned types, no spaces, no base prefix). Nothing when the text is not one or the
// number does not fit T.
template <std::integral T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Adds a whole-number option ("--name") or positional argument ("NAME") read by ParseWhole
// into value (a T, or a std::optional<T> that stays empty when the option is not given); a
// value that is not a whole number from min to max stops the parse with a message that names
// the option.
template <std::integral T, typename Value>
requires std::same_as<Value, T> || std::same_as<Value, std::optional<T>> CLI::Option* AddWhole(
    CLI::App& command, const std::string& name, Value& value, T min, T max,
    const std::string& description) {
    auto read = [&value, name, min, max](const std::string& text) {
        std::optional<T> number = ParseWhole<T>(text);
        if (!number || *number < min || *number > max)
            throw CLI::ValidationError(name, "needs a whole number from " + std::to_string(min) +
                                                 " to " + std::to_string(max) + ", not \"" + text +
                                                 "\"");
        value = *number;
    };
    return command.add_option_function<std::string>(name, read, description)->type_name("N");
}

// Options of the whole program, accepted before or after the command's own words (up to a "--"):
// --verbose lets the core's trace lines through to standard error; without it kxcard prints
// only its own output and messages.
struct GlobalOptions {
    bool verbose = false;
};
// Takes the global options out of words (argv[0] first), so that the command's own parse and
// a helper program's dispatch see only the command's words.
GlobalOptions TakeGlobalOptions(std::vector<char*>& words);

// The program's subcommands and the action of the one chosen.
class CommandLine {
  public:
    explicit CommandLine(const std::string& description);

    CLI::App& root() { return app_; }
    // Adds a subcommand of parent. action runs once the arguments are parsed and gives the
    // exit status; a group of subcommands has none and requires one of them.
    CLI::App* Add(CLI::App& parent, const std::string& name, const std::string& description,
                  std::function<int()> action = {});
    // Parses argv and runs the chosen action. --help prints the help of the (sub)command;
    // bad arguments give "kxcard: <message>" on standard error and status 2. The global options
    // are applied first (the trace goes to standard error only with --verbose).
    int Run(int argc, char** argv);
    // The global options of the last Run, for actions that print more when verbose.
    const GlobalOptions& globalOptions() const { return global_; }

  private:
    CLI::App app_;
    int status_ = 0;
    GlobalOptions global_;
    bool verboseListed_ = false;  // the help's --verbose; never set (Run takes the word out)
};

// Prints "kxcard: <message>" to standard error and returns the usage exit status (2).
int UsageError(const std::string& message);
// Prints "kxcard: <message>" to standard error and returns the failure exit status (1).
int Failure(const std::string& message);

}  // namespace kx::cli

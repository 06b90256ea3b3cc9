/*
 * Tests the whole-number parsing and option binding of the command-line layer. ParseWhole is
 * checked against a table of texts and the value each should give, or no value at all. AddWhole is
 * checked through a real CommandLine run with one subcommand: a refused value must leave the
 * option empty, exit with status 2 and name the option on standard error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "cli/CommandLine.h"

namespace kx::cli {
namespace {

TEST(ParseWhole, AcceptsPlainDecimalNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    // The cases with no expected value are all refused: white space, a plus sign, hex, fractions,
    // exponents, a lone minus and 2147483648, one past the int maximum. A leading zero still reads
    // as decimal, so 010 gives 10.
    const Case cases[] = {
        {"0", 0},           {"42", 42},
        {"-7", -7},         {"010", 10},
        {"", {}},           {"3x", {}},
        {" 3", {}},         {"3 ", {}},
        {"+3", {}},         {"0x10", {}},
        {"1.0", {}},        {"1e3", {}},
        {"-", {}},          {"2147483647", 2147483647},
        {"2147483648", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseWhole<int>(c.text), c.expected) << c.text;
    // For an unsigned type a minus sign is refused, not wrapped, and the full 32-bit maximum still
    // fits.
    EXPECT_EQ(ParseWhole<std::uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(ParseWhole<std::uint32_t>("4294967295"), 4294967295u);
}

// Runs a command line of one "run" subcommand with a whole-number option.
int RunWith(std::vector<std::string> words, std::optional<int>& value) {
    CommandLine line("test");
    CLI::App* run = line.Add(line.root(), "run", "", [] { return 0; });
    AddWhole(*run, "--count", value, 1, 9, "");
    // The program name and the subcommand come first, as argv[0] and argv[1] of a real run.
    words.insert(words.begin(), {"kxcard", "run"});
    std::vector<char*> argv;
    // argv points into the strings held by words, so words must not be resized or destroyed before
    // Run returns.
    for (std::string& word : words) argv.push_back(word.data());
    return line.Run(static_cast<int>(argv.size()), argv.data());
}

TEST(AddWhole, KeepsTheValueOrRefusesWithUsageStatus) {
    std::optional<int> value;
    EXPECT_EQ(RunWith({}, value), 0);
    EXPECT_EQ(value, std::nullopt);
    EXPECT_EQ(RunWith({"--count", "9"}, value), 0);
    EXPECT_EQ(value, 9);
    // 0 and 10 lie just outside the 1 to 9 range given to AddWhole; the other values fail parsing.
    for (const char* bad : {"0", "10", "3x", "-1", ""}) {
        std::optional<int> refused;
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunWith({"--count", bad}, refused), 2) << bad;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("kxcard: --count"), std::string::npos) << err;
        EXPECT_EQ(refused, std::nullopt);
    }
}

}  // namespace
}  // namespace kx::cli

/*
 * Tests the JSON helpers. It covers JsonNumber's rounding and JsonText's key order, escaping and
 * replacement of bytes that are not UTF-8. It checks that AppendJsonString writes exactly what
 * JsonText writes for a string. It also checks that ParseJsonSequence reads white-space-separated
 * values in order and, on bad input, reports where and why it failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cli/Json.h"
#include "cli/JsonSequence.h"

namespace kx::cli {
namespace {

TEST(JsonNumber, TenSignificantDigitsAndWholeValuesWithoutFraction) {
    struct Case {
        double value;
        const char* text;
    };
    // Numbers keep ten significant digits, so -37.552056666666 becomes -37.55205667, and
    // 2.9999999999 rounds to 3 and prints with no fraction. NaN and infinity, which JSON cannot
    // hold, print as null.
    const Case cases[] = {
        {10.0, "10"},
        {-37.552056666666, "-37.55205667"},
        {127.00833333333, "127.0083333"},
        {-3733.1234, "-3733.1234"},
        {0.0001234, "0.0001234"},
        {1.5e-05, "1.5e-05"},
        {2.9999999999, "3"},
        {0.0, "0"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonText(JsonNumber(c.value)), c.text) << c.value;
}

TEST(JsonText, KeepsOrderEscapesAndReplacesBytesThatAreNotUtf8) {
    // The keys come out in the order written, z before a, not sorted.
    Json line = {{"z", 1}, {"a", "tab\tquote\"back\\slash"}, {"n", nullptr}};
    EXPECT_EQ(JsonText(line), R"({"z":1,"a":"tab\tquote\"back\\slash","n":null})");
    // A Latin-1 folder name: the byte that is not UTF-8 becomes U+FFFD, UTF-8 stays as it is.
    EXPECT_EQ(JsonText(Json("/media/d\xE9j\xC3\xA0")), "\"/media/d\xEF\xBF\xBDj\xC3\xA0\"");
}

TEST(AppendJsonString, WritesWhatJsonTextWrites) {
    // The list mixes quotes, backslashes, a newline, a control byte, a Latin-1 byte and valid
    // UTF-8, so both writers must agree on escaping and on replacement.
    for (std::string_view text : {"20190412_153010_NF", "", "a\"b", "c\\d", "line\nbreak", "\x01",
                                  "d\xE9j\xC3\xA0", "\xC3\xA9t\xC3\xA9"}) {
        std::string out;
        AppendJsonString(out, text);
        EXPECT_EQ(out, JsonText(Json(text))) << text;
    }
}

TEST(ParseJsonSequence, ReadsValuesInOrderAndNamesTheErrorsPlace) {
    std::string error;
    auto values = ParseJsonSequence(" {\"b\":1,\"a\":[2]}\n{\"c\":\"\\u00e9\"}\r\n", error);
    ASSERT_TRUE(values) << error;
    ASSERT_EQ(values->size(), 2u);
    EXPECT_EQ(JsonText((*values)[0]), R"({"b":1,"a":[2]})");
    EXPECT_EQ((*values)[1]["c"], "\xC3\xA9");

    struct Case {
        std::string text;
        const char* message;
    };
    // Offsets count bytes into the whole text. In the fourth case the unfinished second value
    // fails at 13, the end of the text: 7 bytes of the first object, one space and 5 more bytes. A
    // lone high surrogate is refused, and 100000 open brackets must be refused with a depth
    // message.
    const Case cases[] = {
        {"", "no JSON value"},
        {"  \n", "no JSON value"},
        {"{\"a\":x}", "at offset 5"},
        {"{\"a\":1} {\"b\":", "at offset 13"},
        {"{\"a\":012}", "at offset 7"},
        {"{\"a\":\"\\ud83d\"}", "at offset"},
        {"{\"a\":1}x", "at offset 7"},
        {"12{}", "separated by white space"},
        {std::string(100000, '['), "nested too deeply"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(ParseJsonSequence(c.text, error)) << c.text.substr(0, 20);
        EXPECT_NE(error.find(c.message), std::string::npos)
            << c.text.substr(0, 20) << ": " << error;
    }
}

}  // namespace
}  // namespace kx::cli

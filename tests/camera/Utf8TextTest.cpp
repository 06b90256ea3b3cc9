#include <gtest/gtest.h>

#include "camera/FixedText.h"
#include "platform/Utf8Text.h"

namespace kx {
namespace {

TEST(Utf8Text, CutNeverEndsInsideACharacter) {
    struct Case {
        std::string_view text;
        std::size_t limit;
        std::string_view kept;
    };
    const Case cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 4, "abc"},
        {"ab\xC3\xA9", 3, "ab"},          // two-byte é cut after its lead byte
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"},  // fits exactly
        {"a\xE6\x97\xA5x", 2, "a"},       // three-byte 日 cut after one byte
        {"a\xE6\x97\xA5x", 3, "a"},       // ... after two bytes
        {"a\xE6\x97\xA5x", 4, "a\xE6\x97\xA5"},
        {"\xF0\x9F\x98\x80!", 3, ""},                   // four-byte emoji
        {"a\x80\x80\x80\x80\x80", 4, "a\x80\x80\x80"},  // not UTF-8: cut at the limit
        {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CutUtf8(c.text, c.limit), c.kept) << c.text;
}

TEST(Utf8Text, CharactersCountLeadBytes) {
    EXPECT_EQ(CharacterCount("a\xC3\xA9\xE6\x97\xA5"), 3u);
    EXPECT_EQ(FirstCharacters("a\xC3\xA9\xE6\x97\xA5z", 3), "a\xC3\xA9\xE6\x97\xA5");
    EXPECT_EQ(CharacterRange("a\xC3\xA9\xE6\x97\xA5z", 1, 2), "\xC3\xA9\xE6\x97\xA5");
    EXPECT_EQ(CharacterRange("abc", 2, 5), "c");
    EXPECT_EQ(Latin1ToUtf8("Q\xE9"), "Q\xC3\xA9");
}

TEST(Utf8Text, OnlyWellFormedCharactersHaveALength) {
    struct Case {
        std::string_view text;
        std::size_t length;
    };
    const Case cases[] = {
        {"a", 1},
        {"\xC3\xA9x", 2},
        {"\xE6\x97\xA5", 3},
        {"\xF0\x9F\x98\x80", 4},
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF, the last code point
        {"", 0},
        {"\x80", 0},                 // a continuation byte without its lead
        {"\xC3", 0},                 // cut short
        {"\xC3\x28", 0},             // the second byte is no continuation
        {"\xC0\xAF", 0},             // '/' in two bytes: overlong
        {"\xE0\x80\xAF", 0},         // ... in three
        {"\xF0\x80\x80\xAF", 0},     // ... in four
        {"\xED\xA0\x80", 0},         // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", 0},     // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", 0}  // no lead byte of five exists
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8CharacterLength(c.text), c.length) << testing::PrintToString(c.text);
}

TEST(Utf8Text, AppendWritesTheShortestFormAndReplacesWhatIsNoCharacter) {
    struct Case {
        char32_t code;
        std::string_view bytes;
    };
    const Case cases[] = {{U'A', "A"},
                          {0xE9, "\xC3\xA9"},
                          {0x65E5, "\xE6\x97\xA5"},
                          {0x1F600, "\xF0\x9F\x98\x80"},
                          {0x10FFFF, "\xF4\x8F\xBF\xBF"},
                          {0xD800, "\xEF\xBF\xBD"},
                          {0x110000, "\xEF\xBF\xBD"}};
    for (const Case& c : cases) {
        std::string text;
        AppendUtf8(text, c.code);
        EXPECT_EQ(text, c.bytes) << std::hex << static_cast<std::uint32_t>(c.code);
        EXPECT_EQ(Utf8CharacterLength(text), text.size());
    }
}

TEST(FixedText, AssignCutsOnACharacterBoundaryAndZeroFills) {
    FixedText<4> text;
    EXPECT_FALSE(text.Assign("abc\xC3\xA9"));
    EXPECT_EQ(text.view(), "abc");
    EXPECT_EQ(text.RawBytes()[3], 0);
    EXPECT_TRUE(text.Assign("wxyz"));
    EXPECT_EQ(text.view(), "wxyz");
    EXPECT_TRUE(text.Assign(""));
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace kx

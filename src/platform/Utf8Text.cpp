/*
 * Handles UTF-8 at two levels. A strict check and encoder work on single code points, while
 * lead-byte counting cuts and counts text without validating it. The counting helpers treat the
 * first byte and every non-continuation byte as a character start, so their positions agree even
 * on malformed text.
 */
#include "platform/Utf8Text.h"

namespace kx {
namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of character number index (or the text's end).
std::size_t CharacterOffset(std::string_view text, std::size_t index) {
    std::size_t offset = 0;
    std::size_t seen = 0;
    while (offset < text.size()) {
        // Byte 0 always starts a character, so a text that begins with a stray continuation byte
        // still counts it as character 0.
        if (offset == 0 || !IsContinuation(text[offset])) {
            if (seen == index) return offset;
            ++seen;
        }
        ++offset;
    }
    // An index at or past the character count gives the end, which is how CharacterRange clamps.
    return text.size();
}

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

}  // namespace

std::size_t Utf8CharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;  // the first value that needs this many bytes
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(text[i])) return 0;
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    // The minimum per length rejects overlong forms: C0 80 decodes to 0, below 0x80, so the result
    // is 0.
    return code < smallest || IsSurrogate(code) || code > kLastCodePoint ? 0 : length;
}

void AppendUtf8(std::string& text, char32_t code) {
    if (IsSurrogate(code) || code > kLastCodePoint) code = kReplacementCharacter;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // A UTF-8 character is at most four bytes, so at most three continuation bytes are passed.
    std::size_t end = maxBytes;
    // Backs off over at most three continuation bytes so that the cut lands on a lead byte. For
    // "aé" (61 C3 A9) with maxBytes 2, text[2] is a continuation byte, end becomes 1 and "a" is
    // returned.
    for (int step = 0; step < 3 && end > 0 && IsContinuation(text[end]); ++step) --end;
    // More than three continuation bytes in a row leave no boundary nearby, so the text is cut at
    // the byte limit itself.
    if (IsContinuation(text[end])) end = maxBytes;
    return text.substr(0, end);
}

std::string_view FirstCharacters(std::string_view text, std::size_t maxCharacters) {
    return text.substr(0, CharacterOffset(text, maxCharacters));
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i == 0 || !IsContinuation(text[i])) ++count;
    return count;
}

std::string_view CharacterRange(std::string_view text, std::size_t from, std::size_t count) {
    std::size_t begin = CharacterOffset(text, from);
    // A from past the end gives an empty view, and from + count past the end stops at the text's
    // end.
    std::size_t end = CharacterOffset(text, from + count);
    return text.substr(begin, end - begin);
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string text;
    // Each byte value is the same code point in ISO 8859-1, so 0xE9 becomes C3 A9.
    for (char c : bytes) AppendUtf8(text, static_cast<unsigned char>(c));
    return text;
}

}  // namespace kx

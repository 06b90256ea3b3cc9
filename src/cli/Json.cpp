#include "cli/Json.h"

#include <charconv>
#include <cmath>

namespace kx::cli {

std::string JsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void PrintJson(const Json& value, std::FILE* out) {
    std::string line = JsonText(value);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
}

Json JsonNumber(double value) {
    if (!std::isfinite(value)) return nullptr;
    // Rounded to ten significant digits, the shortest text that reads back as the value is
    // those digits.
    // to_chars and from_chars ignore the locale, so a comma-decimal locale changes nothing.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value,
                                       std::chars_format::general, 10);
    double rounded = 0;
    std::from_chars(digits, written.ptr, rounded);
    // Whole values below 2^53 are exact as integers and print without a fraction.
    constexpr double kExactIntegers = 9007199254740992.0;
    if (rounded == std::trunc(rounded) && std::fabs(rounded) < kExactIntegers)
        return static_cast<std::int64_t>(rounded);
    return rounded;
}

void AppendJsonString(std::string& out, std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) {
            out += JsonText(text);
            return;
        }
    out += '"';
    out += text;
    out += '"';
}

}  // namespace kx::cli

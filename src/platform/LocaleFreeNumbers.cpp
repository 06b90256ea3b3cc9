#include "platform/LocaleFreeNumbers.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>

namespace kx {
namespace {

// Created once and kept for the life of the process.
locale_t CLocale() {
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

std::string FixedText(double value, int decimals) {
    char text[384];  // the longest fixed form of a double (about 310 digits) and the fraction
    auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) return {};
    return std::string(text, end);
}

double ParseDouble(const char* text, char** end) {
    return ::strtod_l(text, end, CLocale());
}

}  // namespace kx

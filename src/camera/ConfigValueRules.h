#pragma once
// The values each key of config.ini may take, as the camera knows them: a value outside them is
// refused when settings are put from outside the settings dialog, naming the key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// Nothing when the number is a value of the key; else what the key takes ("0..5", "one of the
// time-zone values").
std::optional<std::string> RefusedNumber(std::string_view key, std::int64_t number);

// Nothing when the text is a value of the key; else what it takes. "SetTime" is empty or a
// minute of 2017-01-01 00:00 .. 2100-12-31 23:59 as YYYYMMDDhhmm; other texts take any form
// that reads back as it is (no line break, no blank at either end), the password any form.
std::optional<std::string> RefusedText(std::string_view key, std::string_view text);

}  // namespace kx

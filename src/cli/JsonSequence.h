#pragma once
// JSON input for kxcard: a sequence of values separated by white space (one value is a
// sequence of one), as "kxcard camera get" lines are fed back to "kxcard camera put".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Json.h"

namespace kx::cli {

// Values nested deeper than this are refused.
inline constexpr int kMaxJsonDepth = 64;

// The values of text, in order; nothing, with a message naming the offset in error, when the
// text is not such a sequence.
std::optional<std::vector<Json>> ParseJsonSequence(std::string_view text, std::string& error);

}  // namespace kx::cli

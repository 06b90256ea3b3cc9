#pragma once
// kxcard's JSON: nlohmann's ordered_json, so that members print in the order they are added.
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kx::cli {

using Json = nlohmann::ordered_json;

// The value as one compact line of text. Bytes that are not UTF-8 (a folder named in another
// encoding on an old card) come out as U+FFFD, so that every line is valid JSON.
std::string JsonText(const Json& value);
// Writes JsonText and a newline to out.
void PrintJson(const Json& value, std::FILE* out = stdout);

// A measured value with ten significant digits, as kxcard has always printed them (a whole
// value without ".0"); null when it is not finite.
Json JsonNumber(double value);

// Appends text as a JSON string, exactly as JsonText writes it. Plain text (the usual
// recording name) is copied as it stands, which keeps long listings fast.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace kx::cli

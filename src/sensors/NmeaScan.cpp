/*
 * A chained scanner over one line, cut at its first NUL. Each reader consumes input from pos_, and
 * on failure it clears ok_, after which every later call does nothing. A caller can therefore
 * chain readers and check ok() once. Number readers skip leading C-locale blanks; Literal and Char
 * do not.
 */
#include "sensors/NmeaScan.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "platform/LocaleFreeNumbers.h"

namespace kx {

NmeaScan::NmeaScan(std::string_view line) : line_(line.substr(0, line.find('\0'))) {}

namespace {

// The blanks of the C locale, whatever locale the process runs under.
bool IsBlank(char c) {
    // Space, tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

void NmeaScan::SkipBlanks() {
    while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
}

NmeaScan& NmeaScan::Literal(std::string_view text) {
    if (!ok_) return *this;
    if (line_.compare(pos_, text.size(), text) != 0) {
        ok_ = false;
        return *this;
    }
    pos_ += text.size();
    return *this;
}

bool NmeaScan::ReadInteger(std::int64_t& value) {
    SkipBlanks();
    std::size_t at = pos_;
    bool negative = false;
    // One optional sign, then at least one digit. Without a digit, nothing is consumed and the
    // result is false.
    if (at < line_.size() && (line_[at] == '+' || line_[at] == '-')) negative = line_[at++] == '-';
    if (at >= line_.size() || !std::isdigit(static_cast<unsigned char>(line_[at]))) return false;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t magnitude = 0;
    bool saturated = false;
    for (; at < line_.size() && std::isdigit(static_cast<unsigned char>(line_[at])); ++at) {
        int digit = line_[at] - '0';
        // Overflow is checked before each digit is added. Once the value saturates, the remaining
        // digits are still consumed so that pos_ ends after the number, and the value is pinned at
        // int64 max, or at min when negative.
        if (magnitude > (kMax - digit) / 10)
            saturated = true;
        else if (!saturated)
            magnitude = magnitude * 10 + digit;
    }
    if (saturated) magnitude = kMax;
    value =
        negative ? (saturated ? std::numeric_limits<std::int64_t>::min() : -magnitude) : magnitude;
    pos_ = at;
    return true;
}

NmeaScan& NmeaScan::Int64(std::int64_t& value) {
    if (!ok_) return *this;
    std::int64_t read = 0;
    if (!ReadInteger(read)) {
        ok_ = false;
        return *this;
    }
    value = read;
    return *this;
}

NmeaScan& NmeaScan::Int(int& value) {
    if (!ok_) return *this;
    std::int64_t read = 0;
    if (!ReadInteger(read)) {
        ok_ = false;
        return *this;
    }
    // Values outside the int range clamp to its bounds rather than wrap.
    if (read > std::numeric_limits<int>::max()) read = std::numeric_limits<int>::max();
    if (read < std::numeric_limits<int>::min()) read = std::numeric_limits<int>::min();
    value = static_cast<int>(read);
    return *this;
}

NmeaScan& NmeaScan::Char(char& value) {
    if (!ok_) return *this;
    if (pos_ >= line_.size()) {
        ok_ = false;
        return *this;
    }
    // Any byte is taken, including a comma, so an empty field yields its comma.
    value = line_[pos_++];
    return *this;
}

NmeaScan& NmeaScan::Double(double& value) {
    if (!ok_) return *this;
    SkipBlanks();
    const char* start = line_.c_str() + pos_;
    char* end = nullptr;
    double read = ParseDouble(start, &end);
    // When end equals start no number was read; ok_ is cleared and pos_ stays put.
    if (end == start) {
        ok_ = false;
        return *this;
    }
    value = read;
    pos_ += static_cast<std::size_t>(end - start);
    return *this;
}

}  // namespace kx

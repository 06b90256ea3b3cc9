#pragma once
// Numbers as text in the one form that files and protocols use ('.' before the fraction, no
// grouping), whatever locale the process runs under. A desktop's locale reaches the C library
// (the viewer's application object sets it from the environment), and under a comma-decimal
// locale printf("%f") and strtod would write and expect "35,68" instead of "35.68".
#include <string>

namespace kx {

// The value with exactly decimals digits after the point, as "%.<decimals>f" in the C locale.
std::string FixedText(double value, int decimals);

// strtod in the C locale: the same syntax (blanks, sign, digits, fraction, exponent, inf, nan,
// hex), the same result and end position.
double ParseDouble(const char* text, char** end);

}  // namespace kx

// Numbers written as text and read back: the shortest decimal that reads
// back to the same double, as the TextGrids and the label files' headings
// hold times.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace platform {

// "0.25", "2", "0.1234": at most 17 significant digits.
std::string shortest_decimal(double value);

// A whole number from `minimum` to `maximum`, written alone (no sign for an
// unsigned type, no blanks, nothing after it), into `value`.
template <class Integer>
bool parse_whole(const std::string& text, Integer minimum, Integer maximum, Integer& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && value >= minimum && value <= maximum;
}

// A finite number of 0 or more, written alone, into `value`.
inline bool parse_finite(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && std::isfinite(value) && value >= 0.0;
}

}  // namespace platform

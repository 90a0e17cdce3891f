/*
 * Tries one more significant digit at a time until the text reads back as the same double.
 */
#include "platform/decimal.hpp"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace platform {

std::string shortest_decimal(double value) {
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        double read_back = 0.0;
        const std::string_view written(text);
        std::from_chars(written.data(), written.data() + written.size(), read_back);
        // 0.1 stops at one digit, 0.25 at two; NaN equals nothing and goes through all 17.
        if (read_back == value) {
            break;
        }
    }
    return text;
}

}  // namespace platform

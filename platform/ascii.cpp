/*
 * Works one byte at a time with fixed ASCII ranges and no locale, so the bytes of a UTF-8 letter
 * pass through unfolded and unescaped.
 */
#include "platform/ascii.hpp"

#include <algorithm>
#include <cstdio>

namespace platform {

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string to_lower_ascii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), ascii_lower);
    return text;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    // The sizes come first because std::equal reads as many bytes of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

bool control_byte(char c) {
    // Where char is signed, a byte from 128 up would be negative and pass for one below 32.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

bool has_control_byte(std::string_view text) {
    return std::any_of(text.begin(), text.end(), control_byte);
}

std::string printable(const std::string& text) {
    std::string shown;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            shown += "\\t";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (control_byte(c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string excerpt(const std::string& text, std::size_t limit) {
    const std::string shown = printable(text);
    // The limit counts escaped bytes: a tab uses two, an escape byte, shown as \x1B, four.
    return shown.size() <= limit ? shown : shown.substr(0, limit) + "...";
}

}  // namespace platform

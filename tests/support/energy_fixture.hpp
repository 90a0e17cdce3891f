// Signal and spectrum files for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// A signal file: the samples as signed 16-bit little-endian.
inline std::string signal_file(const std::vector<std::int16_t>& samples) {
    std::string bytes;
    bytes.reserve(2 * samples.size());
    for (std::int16_t sample : samples) {
        const auto value = static_cast<std::uint16_t>(sample);
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8);
    }
    return bytes;
}

// A spectrum file of 384-byte records whose slices (bytes 128 to 255) hold
// `slices[r]`; the other bytes are `filler`.
inline std::string spectrum_file(const std::vector<std::vector<std::uint8_t>>& slices,
                                 char filler = 0) {
    std::string bytes;
    for (const std::vector<std::uint8_t>& slice : slices) {
        bytes += std::string(128, filler);
        std::string middle(slice.begin(), slice.end());
        middle.resize(128, 0);
        bytes += middle;
        bytes += std::string(128, filler);
    }
    return bytes;
}

}  // namespace test_support

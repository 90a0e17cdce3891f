// A whole utterance for the energy tool: label, signal and spectrum files
// whose levels can be worked out by hand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/energy_fixture.hpp"
#include "support/label_fixture.hpp"
#include "support/test_support.hpp"

namespace test_support {

// The signal alternates between +a and -a, so a run of n samples has the
// energy n·a² and no measure meets digital silence. With the defaults:
//   sample pairs 0-4000, 4000-8000 (vowel, a = 1000), 8000-12000 (consonant,
//   a = 100), 12000-16000; a = 10 elsewhere; 19200 samples, 150 frames;
//   every spectrum bin 80 (30 dB).
// The row is then 76 40 81 64 84 100 81 84.
inline const std::string utterance_levels = "76\t40\t81\t64\t84\t100\t81\t84\t";

struct Utterance {
    std::string name = "AMA1BK";
    unsigned samples = 19200;
    std::array<unsigned, 5> bounds = {0, 4000, 8000, 12000, 16000};
    int vowel_amplitude = 1000;
    int consonant_amplitude = 100;
    int rest_amplitude = 10;
    std::uint8_t bin_value = 80;
    std::string key_extension = ".KEY";
    std::string sig_extension = ".SIG";
    std::string fft_extension = ".FFT";

    std::string label() const {
        LabelFile file = LabelFile::from_bounds(bounds);
        file.separator = "\t";
        return file.text();
    }

    std::vector<std::int16_t> signal() const {
        std::vector<std::int16_t> values(samples);
        for (unsigned k = 0; k < samples; ++k) {
            int amplitude = rest_amplitude;
            if (k >= bounds[1] && k < bounds[2]) {
                amplitude = vowel_amplitude;
            } else if (k >= bounds[2] && k < bounds[3]) {
                amplitude = consonant_amplitude;
            }
            values[k] = static_cast<std::int16_t>(k % 2 == 0 ? amplitude : -amplitude);
        }
        return values;
    }

    std::string spectrum() const {
        const unsigned frames = samples / 128;
        return spectrum_file(std::vector<std::vector<std::uint8_t>>(
            frames > 1 ? frames - 1 : 0, std::vector<std::uint8_t>(128, bin_value)));
    }

    void write() const {
        write_file(name + key_extension, label());
        write_file(name + sig_extension, signal_file(signal()));
        write_file(name + fft_extension, spectrum());
    }
};

}  // namespace test_support

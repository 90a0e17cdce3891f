// Recordings for the tests of vcv, written through libsndfile: sound files
// at any rate, channel count and format, and the TextGrids beside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textgrid/textgrid.hpp"

namespace test_support {

struct Sound {
    int rate = 10000;
    int channels = 1;
    int format = 0;  // a libsndfile format; 0 is WAV, 16-bit PCM
    // One frame after another, channel by channel, full scale ±1.
    std::vector<double> frames;
};

// A tone of `amplitude` (full scale 1) at `hz`, `seconds` long, the same on
// every channel.
Sound tone(int rate, int channels, double hz, double amplitude, double seconds);

// Writes the sound; throws when libsndfile refuses.
void write_sound(const std::string& path, const Sound& sound);

// Reads a sound file, full scale ±1; throws when libsndfile refuses.
Sound read_sound(const std::string& path);

// Writes 16-bit samples as a 10 kHz, one-channel WAV file.
void write_corpus_wav(const std::string& path, const std::vector<std::int16_t>& samples);

// An interval tier from boundaries and labels: intervals [times[k],
// times[k+1]) labelled labels[k].
textgrid::Livello tier(const std::string& name, const std::vector<double>& times,
                       const std::vector<std::string>& labels);

// Writes a TextGrid of `xmax` seconds with the given tiers.
void write_textgrid(const std::string& path, double xmax,
                    const std::vector<textgrid::Livello>& tiers);

}  // namespace test_support

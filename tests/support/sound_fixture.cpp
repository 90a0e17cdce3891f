/*
 * Makes sound files and TextGrids for tests and reads sounds back. Samples travel in a Sound as
 * interleaved doubles with full scale ±1, whatever the file format. write_sound converts them to
 * the units of the chosen format, and write_corpus_wav goes through it; read_sound leaves the way
 * back to libsndfile's normalisation.
 */
#include "support/sound_fixture.hpp"

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "support/test_support.hpp"

namespace test_support {

Sound tone(int rate, int channels, double hz, double amplitude, double seconds) {
    Sound sound{rate, channels, 0, {}};
    // Rounded, since a product a hair below a whole number would otherwise lose a frame.
    const auto n = static_cast<std::size_t>(std::lround(seconds * rate));
    for (std::size_t k = 0; k < n; ++k) {
        const double v =
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(k) / rate);
        for (int c = 0; c < channels; ++c) {
            sound.frames.push_back(v);
        }
    }
    return sound;
}

void write_sound(const std::string& path, const Sound& sound) {
    SF_INFO info{};
    info.samplerate = sound.rate;
    info.channels = sound.channels;
    info.format = sound.format != 0 ? sound.format : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        // No handle exists after a failed open, so the error is asked for with a null one.
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    }
    // Full scale is 32768 both ways, as the import reads it back.
    sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
    std::vector<double> scaled(sound.frames);
    const bool integer = (info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT &&
                         (info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_DOUBLE;
    const int bits = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_24 ? 24 : 16;
    for (double& v : scaled) {
        // Integer formats take whole steps: 0.25 becomes 8192 in 16 bits and 2097152 in 24. Float
        // formats keep ±1, so values beyond it, NaN and infinity pass through.
        v = integer ? std::nearbyint(v * std::ldexp(1.0, bits - 1)) : v;
    }
    const auto frames = static_cast<sf_count_t>(sound.frames.size()) / sound.channels;
    const sf_count_t written = sf_writef_double(file, scaled.data(), frames);
    // Closed before the count is checked, so that the throw leaves no file open.
    sf_close(file);
    if (written != frames) {
        throw std::runtime_error("short write of " + path);
    }
}

Sound read_sound(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    }
    Sound sound{info.samplerate, info.channels, info.format, {}};
    // libsndfile counts frames, while the vector needs a place for each channel of each frame.
    sound.frames.resize(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_double(file, sound.frames.data(), info.frames);
    sf_close(file);
    if (read != info.frames) {
        throw std::runtime_error("short read of " + path);
    }
    return sound;
}

void write_corpus_wav(const std::string& path, const std::vector<std::int16_t>& samples) {
    Sound sound{10000, 1, 0, {}};
    for (std::int16_t s : samples) {
        // Dividing by a power of two is exact, and so is the multiplication in write_sound: each
        // 16-bit value comes back unchanged, -32768 included.
        sound.frames.push_back(s / 32768.0);
    }
    write_sound(path, sound);
}

textgrid::Livello tier(const std::string& name, const std::vector<double>& times,
                       const std::vector<std::string>& labels) {
    textgrid::Livello livello{name, true, {}, {}};
    // N boundaries give N - 1 intervals; k + 1 avoids the unsigned wrap of size() - 1 on an empty
    // list. Too few labels make at() throw.
    for (std::size_t k = 0; k + 1 < times.size(); ++k) {
        livello.intervalli.push_back({times[k], times[k + 1], labels.at(k)});
    }
    return livello;
}

void write_textgrid(const std::string& path, double xmax,
                    const std::vector<textgrid::Livello>& tiers) {
    textgrid::TextGrid griglia{0.0, xmax, tiers};
    write_file(path, textgrid::scrivi_textgrid(griglia));
}

}  // namespace test_support

// The spectra of a signal, as an utterance's .FFT file holds them, computed
// with FFTW. A slice is the 128 lowest bins of the 256-point FFT of the
// window, Hann-weighted (0.5 - 0.5·cos(2πn/256)), samples past the end
// counting as 0. Each bin is the amplitude |X|·4/256 over the reference
// amplitude 10, in dB (20·log10), in steps of 3/8 dB, rounded and clipped to
// 0-255; a bin of amplitude 0 is 0. So a sinusoid of amplitude A on a bin's
// frequency reads 20·log10(A/10) dB in that bin.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "pronuncia/formato.hpp"

namespace pronuncia {

// The power of the 128 lowest bins of the window of 256 samples from
// `inizio`: the squared amplitude |X|·4/256 over the reference amplitude,
// before it is taken to dB (so 1 is a slice's 0).
std::array<double, byte_fetta> potenze_spettro(std::span<const std::int16_t> campioni,
                                               std::size_t inizio);

// The slice of the window of 256 samples from `inizio`.
std::array<std::uint8_t, byte_fetta> fetta_spettro(std::span<const std::int16_t> campioni,
                                                   std::size_t inizio);

// `campioni` made again from their spectra, each weighed by
// `guadagni_di`: windows of 256 samples every 64, Hann-weighted, the first
// reaching before the start and the last past the end (where the signal
// counts as 0), so that every sample lies in four. Each window's 129 bins
// go in order to `guadagni_di(potenze, guadagni)` with their power |X|²,
// and their gains, all 1 to begin with, are what it leaves in `guadagni`.
// The weighed windows, weighed by Hann again, are added up and divided at
// each sample by the sum of the squared weights there, so that gains of 1
// give the samples back. Rounded, and held within 16 bits.
std::vector<std::int16_t> rifatto_dagli_spettri(
    std::span<const std::int16_t> campioni,
    const std::function<void(std::span<const double> potenze, std::span<double> guadagni)>&
        guadagni_di);

// The bytes of the spectrum file of `campioni`: for every frame but the last
// (frames = samples / 128) a 384-byte record whose bytes 128 to 255 are the
// slice of samples 128·r to 128·r + 255; the other bytes are 0.
std::string file_spettro(std::span<const std::int16_t> campioni);

}  // namespace pronuncia

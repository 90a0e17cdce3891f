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
#include <span>
#include <string>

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

// The bytes of the spectrum file of `campioni`: for every frame but the last
// (frames = samples / 128) a 384-byte record whose bytes 128 to 255 are the
// slice of samples 128·r to 128·r + 255; the other bytes are 0.
std::string file_spettro(std::span<const std::int16_t> campioni);

}  // namespace pronuncia

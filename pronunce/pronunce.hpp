// The three files of an utterance, as durate and energia read them:
//
//   NAME.KEY  ten CR LF lines: a heading and the frame block, a heading and
//             the sample block; four pairs each, start and end separated by
//             a tab; the frame block is the sample block divided by 128
//             (integer division)
//   NAME.SIG  the samples, 10 kHz, signed 16-bit little-endian, no header
//   NAME.FFT  for every frame but the last (frames = samples / 128), a
//             384-byte record whose bytes 128 to 255 are the spectrum slice
//             of samples 128·r to 128·r + 255; the other bytes are 0
//
// A spectrum slice is the 128 lowest bins of the 256-point FFT of the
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
#include <vector>

namespace pronunce {

struct Coppia {
    unsigned inizio = 0;  // first sample
    unsigned fine = 0;    // sample just after the segment
};

// Pair 0 (before the first vowel), then the first vowel, the consonant and
// the second vowel, in samples.
using Confini = std::array<Coppia, 4>;

std::string file_etichetta(const std::string& intestazione_frame,
                           const std::string& intestazione_campioni, const Confini& campioni);

std::string file_segnale(std::span<const std::int16_t> campioni);

// The slice of the window of 256 samples from `inizio`.
std::array<std::uint8_t, 128> fetta_spettro(std::span<const std::int16_t> campioni,
                                            std::size_t inizio);

std::string file_spettro(std::span<const std::int16_t> campioni);

// Writes NAME.KEY, NAME.SIG and NAME.FFT into `cartella`, each first under a
// temporary name, and renames them only when all three are complete, so that
// a failed or interrupted write never leaves a half-written file under an
// utterance's name. Gives an empty string, or why it failed.
std::string scrivi_pronuncia(const std::string& cartella, const std::string& nome,
                             const std::string& etichetta, const std::string& segnale,
                             const std::string& spettro);

}  // namespace pronunce

// The time-domain measures of the energy table.
//
// Energy: the sum of the squares of a set of samples, accumulated term by
// term in double precision. Levels are 10·log10 of an energy, in dB,
// truncated toward zero (see livello.hpp).
#pragma once

#include <cstdint>
#include <span>

#include "misure/livello.hpp"

namespace misure {

// Energy and mean power of the samples ti to tf-1: energia_db receives the
// level of their energy, potenza_db the level of the energy divided by the
// number of samples (which can be negative: four samples 1, 0, 0, 0 give
// -6). Gives Esito::misurata (0), or why not with nothing stored: the range
// is empty (tf <= ti), tf exceeds the signal's length, or every sample in it
// is 0.
Esito energia_potenza_neltempo(std::uint16_t ti, std::uint16_t tf,
                               std::span<const std::int16_t> segnale, std::uint16_t& energia_db,
                               std::uint16_t& potenza_db);

// Energy level of the 256-sample window centred on sample t: samples t-128
// to t+127. Gives Esito::misurata (0), or why not with nothing stored: the
// window reaches outside the signal (t below 128 or above its length - 128)
// or every sample in it is 0.
Esito energiaist_neltempo(std::uint16_t t, std::span<const std::int16_t> segnale,
                          std::uint16_t& energia_db);

// Relative energy of two levels, each read as an unsigned 16-bit number:
// 10 raised to (primo - secondo) / 10. Equal levels give 1, a first level
// 10 dB above the second gives 10.
double energia_relativa(std::uint16_t primo, std::uint16_t secondo);

}  // namespace misure

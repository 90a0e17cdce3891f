// The spectral measure of the energy table, over the slices of a spectrum
// file (pronuncia/spettro.hpp).
//
// Bin power: a bin of value b contributes 2·a² to an energy, where
// a = 10^(b·3/8 / 10); a bin of 0 contributes 2, one of 80 (30 dB) 2 000 000.
#pragma once

#include <cstdint>
#include <span>

#include "misure/livello.hpp"

namespace misure {

// Band and total energy of the slice of record `indice_frame` in `fette`
// (the slices as carica_fft loads them). energiainbanda_db receives the
// level of the bins from f_bassa / 39.0625 up to, not including,
// f_alta / 39.0625 (both truncated, in Hz): 2000 to 5000 Hz is bins 51 to
// 127. energiatotale_db receives the level of all 128 bins. Gives
// Esito::misurata (0), or why not with nothing stored: the bin limit exceeds
// 128 (f_alta of 5039.0625 Hz or more) or the band is empty, or the record
// was not loaded.
Esito energiaist_infrequenza(std::uint16_t indice_frame, std::uint16_t f_bassa,
                             std::uint16_t f_alta, std::span<const std::uint8_t> fette,
                             std::uint16_t& energiainbanda_db, std::uint16_t& energiatotale_db);

}  // namespace misure

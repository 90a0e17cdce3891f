// The spectrum file (.FFT) of one utterance and the spectral measure.
//
// A spectrum file is a sequence of 384-byte records with no header, one per
// frame; bytes 128 to 255 of a record are its spectrum slice, the rest is not
// used. A slice holds 128 bins of one unsigned byte each: bin k covers
// 39.0625·k Hz to 39.0625·(k+1) Hz (0 to 5000 Hz in all), and a byte value b
// stands for b·3/8 dB (0 to 95.625 dB in steps of 0.375 dB).
//
// Bin power: a bin of value b contributes 2·a² to an energy, where
// a = 10^(b·3/8 / 10); a bin of 0 contributes 2, one of 80 (30 dB) 2 000 000.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "energia/livello.hpp"

namespace energia {

inline constexpr std::size_t byte_record = 384;
inline constexpr std::size_t byte_fetta = 128;
inline constexpr double larghezza_bin_hz = 39.0625;

// Loads the slices of the first num_frame - 1 records of `nome_file_fft`
// into `fftvett`: slice r at offset 128·r. Prints on `eco` (nothing when it
// is null) "Lettura del file %s \n" once the file is open, and "Fatto.\n\n"
// at the end. Gives 0, or -1 after one of these messages on `out`:
//   "Errore nell'apertura del file %s \n"   the file can't be opened
//   "Spazio insufficente in memoria."        num_frame below 2: no record to load
//   "Errore nella lettura del file %s \n"   the file ends before the last record
std::int16_t carica_fft(const std::string& nome_file_fft, std::uint16_t num_frame,
                        std::vector<std::uint8_t>& fftvett, std::FILE* out, std::FILE* eco);

// Band and total energy of the slice of record `indice_frame` in `fette`
// (the slices as carica_fft loads them). energiainbanda_db receives the
// level of the bins from f_bassa / 39.0625 up to, not including,
// f_alta / 39.0625 (both truncated, in Hz): 2000 to 5000 Hz is bins 51 to
// 127. energiatotale_db receives the level of all 128 bins. Gives 0, or -1
// with nothing stored when the record was not loaded, the bin limit exceeds
// 128 (f_alta of 5039.0625 Hz or more) or the band is empty.
std::int16_t energiaist_infrequenza(std::uint16_t indice_frame, std::uint16_t f_bassa,
                                    std::uint16_t f_alta, std::span<const std::uint8_t> fette,
                                    std::uint16_t& energiainbanda_db,
                                    std::uint16_t& energiatotale_db);

// The same measure with the reason it gives no level.
Esito misura_banda(std::uint16_t indice_frame, std::uint16_t f_bassa, std::uint16_t f_alta,
                   std::span<const std::uint8_t> fette, std::uint16_t& energiainbanda_db,
                   std::uint16_t& energiatotale_db);

}  // namespace energia

// The signal file (.SIG) of one utterance and the time-domain measures.
//
// A signal file is a sequence of samples, signed 16-bit little-endian, with
// no header: sample k is bytes 2k and 2k+1. The recordings are sampled at
// 10 kHz, so one sample lasts 0.1 ms. A frame is 128 consecutive samples
// (frame f holds samples 128·f to 128·f+127); samples after the last whole
// frame are loaded and can be measured, but belong to no frame.
//
// Energy: the sum of the squares of a set of samples, accumulated term by
// term in double precision. Levels are 10·log10 of an energy, in dB,
// truncated toward zero (see livello.hpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "energia/livello.hpp"

namespace energia {

// The largest signal that can be loaded: its sample numbers must fit the
// 16-bit boundaries of the label file.
inline constexpr std::uint32_t max_campioni = 65535;

struct Segnale {
    std::vector<std::int16_t> signalvett;  // the samples, in file order
    std::uint16_t num_campioni = 0;        // number of samples
    std::uint16_t num_frame = 0;           // number of whole frames: num_campioni / 128
};

// Loads the whole signal file `nome_file_sig`, whose size in bytes the
// directory search reported as `dimensione`: num_campioni = size / 2 (an odd
// last byte is ignored). Prints "Lettura del file %s \n" before it opens the file and
// "Num. di frame: %d\tNum. di campioni: %d\t\nFatto.\n\n" after it. Gives 0,
// or -1 after one of these messages on `out`:
//   "Spazio esaurito in memoria per il segnale."  no samples, or more than
//                                                 max_campioni (printed first,
//                                                 the file is not opened)
//   "Errore nella apertura del file .sig\n"       the file can't be opened
//   "Errore nella lettura del file .sig\n"        fewer samples than the size says
std::int16_t carica_segnale(const std::string& nome_file_sig, std::uint64_t dimensione,
                            Segnale& segnale, std::FILE* out, std::FILE* eco);

// Energy and mean power of the samples ti to tf-1: energia_db receives the
// level of their energy, potenza_db the level of the energy divided by the
// number of samples (which can be negative: four samples 1, 0, 0, 0 give
// -6). Gives 0, or -1 with nothing stored when tf exceeds the signal's
// length, the range is empty (tf <= ti) or every sample in it is 0.
std::int16_t energia_potenza_neltempo(std::uint16_t ti, std::uint16_t tf,
                                      std::span<const std::int16_t> segnale,
                                      std::uint16_t& energia_db, std::uint16_t& potenza_db);

// Energy level of the 256-sample window centred on sample t: samples t-128
// to t+127. Gives 0, or -1 with nothing stored when the window reaches
// outside the signal (t below 128 or above its length - 128) or every sample
// in it is 0.
std::int16_t energiaist_neltempo(std::uint16_t t, std::span<const std::int16_t> segnale,
                                 std::uint16_t& energia_db);

// The same two measures with the reason they give no level.
Esito misura_energia_potenza(std::uint16_t ti, std::uint16_t tf,
                             std::span<const std::int16_t> segnale, std::uint16_t& energia_db,
                             std::uint16_t& potenza_db);
Esito misura_finestra(std::uint16_t t, std::span<const std::int16_t> segnale,
                      std::uint16_t& energia_db);

// Relative energy of two levels, each read as an unsigned 16-bit number:
// 10 raised to (primo - secondo) / 10. Equal levels give 1, a first level
// 10 dB above the second gives 10.
double energia_relativa(std::uint16_t primo, std::uint16_t secondo);

}  // namespace energia

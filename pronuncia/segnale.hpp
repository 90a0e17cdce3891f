// The signal file (.SIG) of one utterance: its samples, signed 16-bit
// little-endian, 10 kHz, with no header: sample k is bytes 2k and 2k+1. A
// frame is 128 consecutive samples (frame f holds samples 128·f to
// 128·f+127); samples after the last whole frame are loaded and can be
// measured, but belong to no frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.hpp"

namespace pronuncia {

struct Segnale {
    std::vector<std::int16_t> signalvett;  // the samples, in file order
    std::uint16_t num_campioni = 0;        // number of samples
    std::uint16_t num_frame = 0;           // number of whole frames: num_campioni / 128
    int errore = 0;  // the system's error when the file could not be opened or read; 0 at its end
};

// How a load of a signal file went: 0 when it was loaded.
enum class EsitoSegnale : std::int16_t {
    caricato = 0,
    vuoto,         // fewer than 2 bytes: no sample
    troppo_lungo,  // more than max_campioni samples
    non_apribile,  // the file can't be opened, or is not a regular file
    corto,         // the file holds fewer bytes than its size said
};

// The reason in Italian, as the checks, the pictures and the energy tool's
// summary print it.
const char* descrivi(EsitoSegnale esito);

// Loads the whole signal file `nome_file_sig` of `cartella`, whose size in
// bytes the directory reported as `dimensione`: num_campioni = size / 2 (an
// odd last byte is ignored). Once the size is accepted it prints
// "Lettura del file %s \n" on `eco` (nothing when it is null) and opens the
// file; once loaded, "Num. di frame: %d\tNum. di campioni: %d\t\nFatto.\n\n".
EsitoSegnale leggi_segnale(const platform::Directory& cartella, const std::string& nome_file_sig,
                           std::uint64_t dimensione, Segnale& segnale, std::FILE* eco);

// The energy tool's load: leggi_segnale, after one of these messages on
// `out` when the file is not loaded:
//   "Spazio esaurito in memoria per il segnale."  no samples, or more than
//                                                 max_campioni (the file is
//                                                 not opened)
//   "Errore nella apertura del file .sig\n"       the file can't be opened
//   "Errore nella lettura del file .sig\n"        fewer samples than the size says
EsitoSegnale carica_segnale(const platform::Directory& cartella, const std::string& nome_file_sig,
                            std::uint64_t dimensione, Segnale& segnale, std::FILE* out,
                            std::FILE* eco);

// The bytes of a signal file holding `campioni`.
std::string file_segnale(std::span<const std::int16_t> campioni);

// How many samples are at full scale, -32768 or 32767: a clipped
// recording has many.
std::size_t campioni_al_fondo_scala(std::span<const std::int16_t> campioni);

// How every report says a sample is at full scale, as counted above: a
// clipped recording's samples stand there.
inline constexpr std::string_view al_fondo_scala = "al fondo scala";

}  // namespace pronuncia

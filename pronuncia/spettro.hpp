// The spectrum file (.FFT) of one utterance: a sequence of 384-byte records
// with no header, one per frame but the last; bytes 128 to 255 of a record
// are its spectrum slice, the rest is not used. A slice holds 128 bins of one
// unsigned byte each: bin k covers 39.0625·k Hz to 39.0625·(k+1) Hz (0 to
// 5000 Hz in all), and a byte value b stands for b·3/8 dB (0 to 95.625 dB in
// steps of 0.375 dB).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/directory.hpp"

namespace pronuncia {

// How a load of a spectrum file went: 0 when it was loaded.
enum class EsitoSpettro : std::int16_t {
    caricato = 0,
    non_apribile,  // the file can't be opened, or is not a regular file
    senza_record,  // the signal has fewer than 2 frames: no record to load
    corto,         // the file ends before the last record
};

// The reason in Italian, as the checks, the pictures and the energy tool's
// summary print it.
const char* descrivi(EsitoSpettro esito);

// The bytes the records of a signal of `num_frame` frames take.
std::uint64_t byte_spettro(std::uint16_t num_frame);

// Loads the slices of the first num_frame - 1 records of `nome_file_fft` in
// `cartella` into `fftvett`: slice r at offset 128·r. Prints on `eco`
// (nothing when it is null) "Lettura del file %s \n" once the file is open,
// and "Fatto.\n\n" at the end.
EsitoSpettro leggi_fft(const platform::Directory& cartella, const std::string& nome_file_fft,
                       std::uint16_t num_frame, std::vector<std::uint8_t>& fftvett, std::FILE* eco);

// The energy tool's load: leggi_fft, after one of these messages on `out`
// when the file is not loaded:
//   "Errore nell'apertura del file %s \n"   the file can't be opened
//   "Spazio insufficente in memoria."        num_frame below 2: no record to load
//   "Errore nella lettura del file %s \n"   the file ends before the last record
EsitoSpettro carica_fft(const platform::Directory& cartella, const std::string& nome_file_fft,
                        std::uint16_t num_frame, std::vector<std::uint8_t>& fftvett, std::FILE* out,
                        std::FILE* eco);

}  // namespace pronuncia

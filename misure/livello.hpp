// Energies and the levels in decibels that the energy table shows.
#pragma once

#include <cstdint>

namespace misure {

// The level of an energy: 10·log10(energia) in double precision, truncated
// toward zero, its low 16 bits stored into `livello` (so -6 is held as
// 65530 and printed with "%d" as a signed 16-bit number). An energy of 0, or
// any energy that is not a positive finite number, has no level: false, and
// nothing is stored.
bool livello_db(double energia, std::uint16_t& livello);

// What a measure gives back: 0 when it stored its levels, or why it gave
// none.
enum class Esito : std::int16_t {
    misurata = 0,       // the levels were stored
    intervallo_vuoto,   // a range whose end is not after its start
    fuori_dal_segnale,  // a range or window that reaches outside the signal
    silenzio,           // every sample (or the whole band) is 0: no level exists
    frame_assente,      // the frame is not in the spectrum file
    banda_non_valida,   // a band that is empty or reaches past 5000 Hz
    senza_spettro,      // the spectrum file is missing or cannot be loaded
};

// The reason in Italian, as the checks and the pictures print it.
const char* descrivi(Esito esito);

// A level held in 16 bits, read back as the signed number the table shows.
inline int livello_con_segno(std::uint16_t livello) {
    return static_cast<std::int16_t>(livello);
}

}  // namespace misure

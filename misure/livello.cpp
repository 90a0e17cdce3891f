#include "misure/livello.hpp"

#include <cmath>

namespace misure {

bool livello_db(double energia, std::uint16_t& livello) {
    if (!(energia > 0.0) || !std::isfinite(energia)) {
        return false;
    }
    // Energies of 16-bit samples or 8-bit spectrum bins lie between 1/65535
    // and about 1e22, so the level is well inside the range of a long.
    const long decibel = static_cast<long>(10.0 * std::log10(energia));
    livello = static_cast<std::uint16_t>(decibel);
    return true;
}

const char* descrivi(Esito esito) {
    switch (esito) {
        case Esito::misurata:
            return "misurata";
        case Esito::intervallo_vuoto:
            return "intervallo vuoto (la fine non segue l'inizio)";
        case Esito::fuori_dal_segnale:
            return "fuori dal segnale";
        case Esito::silenzio:
            return "silenzio digitale (tutti i campioni a 0)";
        case Esito::frame_assente:
            return "frame assente dal file .FFT";
        case Esito::banda_non_valida:
            return "banda non valida";
        case Esito::senza_spettro:
            return "file .FFT mancante o corto";
    }
    return "";
}

}  // namespace misure

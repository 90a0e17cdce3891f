/*
 * Computes energy levels from 16-bit samples, over a range or over a window around one sample, and
 * the ratio between two levels. Both measures check their bounds before cutting the span, sum
 * squares with somma_quadrati and convert with livello_db.
 */
#include "misure/tempo.hpp"

#include <cmath>

#include "pronuncia/formato.hpp"

namespace misure {

namespace {

// Sum of the squares of the samples, term by term in double precision.
double somma_quadrati(std::span<const std::int16_t> campioni) {
    double energia = 0.0;
    for (std::int16_t campione : campioni) {
        const auto valore = static_cast<double>(campione);
        energia += valore * valore;
    }
    return energia;
}

constexpr std::size_t finestra = pronuncia::campioni_finestra;
constexpr std::uint16_t mezza_finestra = finestra / 2;

}  // namespace

Esito energia_potenza_neltempo(std::uint16_t ti, std::uint16_t tf,
                               std::span<const std::int16_t> segnale, std::uint16_t& energia_db,
                               std::uint16_t& potenza_db) {
    if (tf <= ti) {
        return Esito::intervallo_vuoto;
    }
    if (tf > segnale.size()) {
        return Esito::fuori_dal_segnale;
    }
    const double energia = somma_quadrati(segnale.subspan(ti, static_cast<std::size_t>(tf - ti)));
    const auto n = static_cast<double>(static_cast<std::uint16_t>(tf - ti));
    std::uint16_t livello_energia = 0;
    std::uint16_t livello_potenza = 0;
    // Both levels must exist before either output is written. Two samples of 10 have energy 200,
    // level 23, and mean power 100, level 20.
    if (!livello_db(energia, livello_energia) || !livello_db(energia / n, livello_potenza)) {
        return Esito::silenzio;
    }
    energia_db = livello_energia;
    potenza_db = livello_potenza;
    return Esito::misurata;
}

Esito energiaist_neltempo(std::uint16_t t, std::span<const std::int16_t> segnale,
                          std::uint16_t& energia_db) {
    // The size test comes before the subtraction, which would wrap for fewer than 128 samples.
    // With exactly 256 samples only t = 128 passes.
    if (t < mezza_finestra || segnale.size() < finestra || t > segnale.size() - mezza_finestra) {
        return Esito::fuori_dal_segnale;
    }
    const double energia = somma_quadrati(segnale.subspan(t - mezza_finestra, finestra));
    return livello_db(energia, energia_db) ? Esito::misurata : Esito::silenzio;
}

double energia_relativa(std::uint16_t primo, std::uint16_t secondo) {
    // Subtracting as double lets the difference go negative: 20 against 30 gives 0.1.
    const double differenza = static_cast<double>(primo) - static_cast<double>(secondo);
    return std::pow(10.0, differenza / 10.0);
}

}  // namespace misure

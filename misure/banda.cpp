/*
 * Turns one slice of spectrum bins into two levels, one for a frequency band and one for the whole
 * slice. The two frequencies become bin indices, the checks on band and record run before the
 * slice is cut out, and energia_bin sums table powers that livello_db converts to decibels.
 */
#include "misure/banda.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "pronuncia/formato.hpp"

namespace misure {

namespace {

// The power 2·a² of every bin value, with a = 10^(b·3/8 / 10), computed once
// with the same double operations as term by term.
const std::array<double, 256>& potenze_bin() {
    // The static is filled on the first call and only read after it; 256 entries cover every
    // uint8_t, so energia_bin can index it without a check.
    static const std::array<double, 256> tabella = [] {
        std::array<double, 256> potenze{};
        for (std::size_t b = 0; b < potenze.size(); ++b) {
            const double campione_db = static_cast<double>(b) * pronuncia::db_per_passo;
            const double campione = std::pow(10.0, campione_db / 10.0);
            potenze[b] = 2.0 * campione * campione;
        }
        return potenze;
    }();
    return tabella;
}

std::uint16_t bin_di(std::uint16_t frequenza) {
    return static_cast<std::uint16_t>(static_cast<double>(frequenza) / pronuncia::larghezza_bin_hz);
}

double energia_bin(std::span<const std::uint8_t> fetta) {
    const std::array<double, 256>& potenze = potenze_bin();
    double energia = 0.0;
    for (std::uint8_t b : fetta) {
        energia += potenze[b];
    }
    return energia;
}

}  // namespace

Esito energiaist_infrequenza(std::uint16_t indice_frame, std::uint16_t f_bassa,
                             std::uint16_t f_alta, std::span<const std::uint8_t> fette,
                             std::uint16_t& energiainbanda_db, std::uint16_t& energiatotale_db) {
    const std::uint16_t bin_basso = bin_di(f_bassa);
    const std::uint16_t bin_limite = bin_di(f_alta);
    const std::size_t quante_fette = fette.size() / pronuncia::byte_fetta;
    // The limit is exclusive, so 128 is still allowed; a larger one would carry subspan past the
    // slice.
    if (bin_limite > pronuncia::byte_fetta || bin_basso >= bin_limite) {
        return Esito::banda_non_valida;
    }
    if (indice_frame >= quante_fette) {
        return Esito::frame_assente;
    }
    const auto fetta = fette.subspan(indice_frame * pronuncia::byte_fetta, pronuncia::byte_fetta);
    std::uint16_t banda = 0;
    std::uint16_t totale = 0;
    // The levels go into locals first, so a failure of either leaves both outputs untouched. A
    // slice of 128 zero bins still has energy 256 and gives level 24.
    if (!livello_db(energia_bin(fetta.subspan(bin_basso, bin_limite - bin_basso)), banda) ||
        !livello_db(energia_bin(fetta), totale)) {
        return Esito::silenzio;
    }
    energiainbanda_db = banda;
    energiatotale_db = totale;
    return Esito::misurata;
}

}  // namespace misure

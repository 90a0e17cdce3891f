#include "segmentazione/eco.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "pronuncia/spettro_fftw.hpp"
#include "segmentazione/indizi.hpp"

namespace segmentazione {

bool ha_una_chiusura(corpus::Modo modo) {
    return modo == corpus::Modo::occlusiva || modo == corpus::Modo::affricata;
}

namespace {

// The fewest words that tell a room.
constexpr std::size_t almeno = 5;

// The median fall above which a room echoes.
constexpr double lenta_ms = 20.0;

// The falls that tell the room: those of the words with a closure, where 5
// or more have one, else all of them; and which of the two.
std::pair<std::vector<double>, bool> cadute_che_dicono(std::span<const Caduta> cadute) {
    std::vector<double> tutte;
    std::vector<double> con_chiusura;
    for (const Caduta& caduta : cadute) {
        tutte.push_back(static_cast<double>(caduta.ms));
        if (caduta.modo && ha_una_chiusura(*caduta.modo)) {
            con_chiusura.push_back(static_cast<double>(caduta.ms));
        }
    }
    const bool dalle_chiusure = con_chiusura.size() >= almeno;
    return {dalle_chiusure ? con_chiusura : tutte, dalle_chiusure};
}

}  // namespace

std::optional<Stanza> stanza_che_riverbera(std::span<const Caduta> cadute) {
    const auto [quali, dalle_chiusure] = cadute_che_dicono(cadute);
    if (quali.size() < almeno) {
        return std::nullopt;
    }
    const double mediana = percentile(quali, 0.5);
    return mediana > lenta_ms ? std::optional(Stanza{mediana, quali.size(), dalle_chiusure})
                              : std::nullopt;
}

std::vector<std::size_t> ordine_per_la_stanza(std::span<const corpus::Tipo> tipi) {
    // Each word as (whether it has no closure, how many of its type come
    // before it, its position).
    std::vector<std::tuple<bool, std::size_t, std::size_t>> parole;
    std::map<std::string, std::size_t> prima;
    for (std::size_t k = 0; k < tipi.size(); ++k) {
        parole.emplace_back(!ha_una_chiusura(tipi[k].modo), prima[tipi[k].nome]++, k);
    }
    std::sort(parole.begin(), parole.end());
    std::vector<std::size_t> ordine;
    for (const auto& parola : parole) {
        ordine.push_back(std::get<2>(parola));
    }
    return ordine;
}

bool stanza_detta(std::span<const Caduta> cadute, bool restano_chiuse) {
    // A median of some of the words within this much of lenta_ms could lie
    // on the other side of it over all of them.
    constexpr double vicina_ms = 5.0;
    const auto [quali, dalle_chiusure] = cadute_che_dicono(cadute);
    if (quali.size() < almeno || (!dalle_chiusure && restano_chiuse)) {
        return false;
    }
    return std::abs(percentile(quali, 0.5) - lenta_ms) > vicina_ms ||
           (dalle_chiusure && !restano_chiuse);
}

std::vector<std::int16_t> senza_coda_dell_eco(std::span<const std::int16_t> campioni,
                                              const Stanza& stanza) {
    // A room of RT60 0.3 s leaves 0.23 of a sound's power 32 ms on; taking
    // out 0.7 also takes the tail of slower rooms, and on the development
    // voices' reverberant copies shares from 0.5 to 0.8 came within 3
    // points of it (within 20 ms). The lag: on their copies with RT60 0.15,
    // 0.3 and 0.6 s the best grew with the room, from 26 to 40 and 64 ms,
    // 0.7 of their falls.
    constexpr double quota = 0.7;
    constexpr double dopo_la_caduta = 0.7;
    constexpr double finestra_ms = 6.4;  // the step of the windows
    constexpr double resto_minimo = 1e-4;
    const auto indietro = static_cast<std::size_t>(
        std::clamp(std::round(dopo_la_caduta * stanza.mediana_ms / finestra_ms), 1.0, 1000.0));
    // The power of the last `indietro` windows, the oldest at `prossima`.
    std::vector<std::vector<double>> prima(indietro);
    std::size_t prossima = 0;
    return pronuncia::rifatto_dagli_spettri(campioni, [&](std::span<const double> potenze,
                                                          std::span<double> guadagni) {
        std::vector<double>& allora = prima[prossima];
        if (allora.size() == potenze.size()) {
            for (std::size_t k = 0; k < potenze.size(); ++k) {
                const double resta = potenze[k] > 0.0 ? 1.0 - quota * allora[k] / potenze[k] : 1.0;
                guadagni[k] = std::sqrt(std::max(resta, resto_minimo));
            }
        }
        allora.assign(potenze.begin(), potenze.end());
        prossima = (prossima + 1) % indietro;
    });
}

}  // namespace segmentazione

/*
 * Reads three sample pairs from a label file and turns them into durations in milliseconds.
 * durate_di and durate_limitate differ only in where the text comes from, the open file or its
 * first bytes; both hand it to durate_lette.
 */
#include "misure/durata.hpp"

#include "platform/input_file.hpp"
#include "pronuncia/etichette.hpp"

namespace misure {

float durata_segmento(std::uint16_t inizio, std::uint16_t fine) {
    // The cast wraps the difference to 16 bits: start 100 and end 90 give 65526 samples, so 6552.6
    // ms.
    const auto campioni = static_cast<std::uint16_t>(fine - inizio);
    return static_cast<float>(static_cast<double>(campioni) * 0.1);
}

namespace {

// The durations that durate's reading of `testo` gives.
Durate durate_lette(pronuncia::LetturaTesto& testo) {
    Durate durate;
    std::array<pronuncia::Coppia, 3> segmenti;
    if (!pronuncia::leggi_segmenti(testo, segmenti)) {
        durate.esito = EsitoDurate::non_valida;
        return durate;
    }
    durate.esito = EsitoDurate::lette;
    for (std::size_t k = 0; k < segmenti.size(); ++k) {
        durate.segmenti[k] = durata_segmento(segmenti[k].inizio, segmenti[k].fine);
        durate.totale = durate.segmenti[k] + durate.totale;
    }
    return durate;
}

}  // namespace

Durate durate_di(const platform::Directory& cartella, const std::string& nome) {
    platform::InputFile file = platform::open_input(cartella, nome);
    if (!file) {
        // A default Durate already carries EsitoDurate::mancante, with zero durations.
        return Durate{};
    }
    pronuncia::LetturaTesto testo(file.get());
    return durate_lette(testo);
}

Durate durate_limitate(const platform::Directory& cartella, const std::string& nome) {
    const std::optional<platform::Bytes> letti = pronuncia::byte_etichetta(cartella, nome);
    if (!letti) {
        return Durate{};
    }
    pronuncia::LetturaTesto testo(letti->bytes);
    return durate_lette(testo);
}

std::optional<double> rapporto_c_v1(const std::array<float, 3>& segmenti) {
    // A V1 whose start equals its end lasts exactly 0.0f, so the exact comparison catches it
    // before the division.
    if (segmenti[0] == 0.0f) {
        return std::nullopt;
    }
    return static_cast<double>(segmenti[1]) / static_cast<double>(segmenti[0]);
}

}  // namespace misure

/*
 * Extracts V1 C V2 triples from TextGrid bytes, subtracts the boundary times of one segmentation
 * from those of another and condenses the differences into a printable table. The triples from
 * segmentazioni feed both modi_delle_parole, which answers with one manner per triple in the same
 * order, and scarti, which pairs two lists by position. tabella takes flat Scarto records, so the
 * errors and manners have to be joined by index before it runs, and scrivi formats its rows. A
 * reading that fails passes its reason up unchanged.
 */
#include "confronto/confronto.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "corpus/tipi.hpp"

namespace confronto {

platform::Result<std::vector<textgrid::Vcv>> segmentazioni(std::string_view byte,
                                                           const OpzioniDiLettura& lettura) {
    using Risultato = platform::Result<std::vector<textgrid::Vcv>>;
    // The tier pointer used in the loop is looked up in this object, so it has to stay alive until
    // the function returns.
    const platform::Result<textgrid::TextGrid> letta = textgrid::leggi_textgrid(byte);
    if (!letta) {
        return Risultato::failure(letta.reason());
    }
    const textgrid::TextGrid& griglia = *letta;
    const platform::Result<const textgrid::Livello*> trovato =
        textgrid::livello_segmenti(griglia, lettura.livello);
    if (!trovato) {
        return Risultato::failure(trovato.reason());
    }
    const textgrid::Livello* livello = *trovato;
    std::vector<textgrid::Vcv> trovate;
    for (double da = griglia.xmin;;) {
        const std::optional<textgrid::Vcv> vcv =
            textgrid::trova_vcv(*livello, lettura.vocali, da, griglia.xmax);
        if (!vcv) {
            break;
        }
        trovate.push_back(*vcv);
        // Element 2 is V2. Starting the next search at its end is what moves the loop on: a V2
        // ending at 1.2 s makes the next search begin at 1.2 s, while an unchanged start would
        // find the same triple forever.
        da = (*vcv)[2].xmax;
    }
    // A successful result therefore holds at least one triple.
    if (trovate.empty()) {
        return Risultato::failure("nessun V1 C V2 nel livello '" + livello->nome + "'");
    }
    return trovate;
}

platform::Result<std::vector<std::string>> modi_delle_parole(
    std::string_view byte, const std::string& parole, const std::vector<textgrid::Vcv>& vcv) {
    using Risultato = platform::Result<std::vector<std::string>>;
    const platform::Result<textgrid::TextGrid> letta = textgrid::leggi_textgrid(byte);
    if (!letta) {
        return Risultato::failure(letta.reason());
    }
    const platform::Result<const textgrid::Livello*> trovato =
        textgrid::livello_delle_parole(*letta, parole);
    if (!trovato) {
        return Risultato::failure(trovato.reason());
    }
    const textgrid::Livello* livello = *trovato;
    std::vector<std::string> modi;
    for (const textgrid::Vcv& v : vcv) {
        // The default stays when no word contains the start of V1 or its label is no type, so the
        // result keeps one entry per triple and indexes still match.
        std::string modo = "sconosciuto";
        for (const textgrid::Intervallo& parola : livello->intervalli) {
            // The start counts as inside and the end as outside: between words at 0.5-1.0 and
            // 1.0-1.5, a V1 starting at 1.0 belongs to the second.
            if (parola.xmin <= v[0].xmin && v[0].xmin < parola.xmax) {
                const std::optional<corpus::Tipo> tipo =
                    corpus::tipo_o_parola(textgrid::piega_parola(parola.testo));
                if (tipo) {
                    modo = corpus::nome_modo(tipo->modo);
                }
                break;
            }
        }
        modi.push_back(modo);
    }
    return modi;
}

platform::Result<std::vector<std::array<double, 4>>> scarti(
    const std::vector<textgrid::Vcv>& riferimento, const std::vector<textgrid::Vcv>& automatica) {
    using Risultato = platform::Result<std::vector<std::array<double, 4>>>;
    // Pairing is by position, so one missed utterance would shift every later pair; unequal counts
    // are refused instead.
    if (riferimento.size() != automatica.size()) {
        return Risultato::failure(std::to_string(riferimento.size()) +
                                  " V1 C V2 nel riferimento, " + std::to_string(automatica.size()) +
                                  " nell'automatica");
    }
    const auto confini = [](const textgrid::Vcv& v) {
        return std::array<double, 4>{v[0].xmin, v[0].xmax, v[2].xmin, v[2].xmax};
    };
    std::vector<std::array<double, 4>> tutti;
    for (std::size_t k = 0; k < riferimento.size(); ++k) {
        const std::array<double, 4> r = confini(riferimento[k]);
        const std::array<double, 4> a = confini(automatica[k]);
        // A positive value means the automatic boundary is late: 0.512 against 0.500 gives +0.012
        // s.
        tutti.push_back({a[0] - r[0], a[1] - r[1], a[2] - r[2], a[3] - r[3]});
    }
    return tutti;
}

namespace {

// The manners in the order of corpus::Modo, then an unknown one.
const std::vector<std::string>& modi_in_ordine() {
    static const std::vector<std::string> modi = [] {
        std::vector<std::string> nomi;
        for (const corpus::Modo m :
             {corpus::Modo::occlusiva, corpus::Modo::fricativa, corpus::Modo::affricata,
              corpus::Modo::nasale, corpus::Modo::laterale, corpus::Modo::vibrante}) {
            nomi.emplace_back(corpus::nome_modo(m));
        }
        // The spelling must match the default in modi_delle_parole. A manner absent from this list
        // gets no row of its own and counts only in the rows over all manners.
        nomi.emplace_back("sconosciuto");
        return nomi;
    }();
    return modi;
}

RigaDelConfronto riga_di(const std::string& confine, const std::string& modo,
                         std::vector<double> ms) {
    RigaDelConfronto riga{confine, modo, ms.size(), 0.0, 0.0, {}};
    // Without values the median would index an empty vector and the mean would divide by zero, so
    // the row keeps n at 0 and zeros elsewhere.
    if (ms.empty()) {
        return riga;
    }
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    // The values must be sorted by now: 2, 4, 9 give 4, and 2, 4, 9, 11 give (4 + 9) / 2 = 6.5.
    riga.mediana_ms = n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    double somma = 0.0;
    for (double v : ms) {
        somma += v;
    }
    riga.media_ms = somma / static_cast<double>(n);
    // The shares are cumulative: errors of 3, 8 and 30 ms give 33.3, 66.7, 66.7 and 100 percent.
    for (std::size_t s = 0; s < soglie_ms.size(); ++s) {
        // A hair over the threshold still counts: times are read from decimals.
        const auto entro = static_cast<double>(std::count_if(
            ms.begin(), ms.end(), [&](double v) { return v <= soglie_ms[s] + 1e-6; }));
        riga.entro[s] = 100.0 * entro / static_cast<double>(n);
    }
    return riga;
}

}  // namespace

std::vector<RigaDelConfronto> tabella(const std::vector<Scarto>& scarti) {
    std::vector<RigaDelConfronto> righe;
    // The extra pass, with c one past the last boundary, gathers all of them; nomi_confini must
    // not be indexed there.
    for (std::size_t c = 0; c <= nomi_confini.size(); ++c) {
        const bool tutti_i_confini = c == nomi_confini.size();
        const std::string confine = tutti_i_confini ? "tutti" : nomi_confini[c];
        // A null modo means every manner. The sign is dropped here, so early and late errors don't
        // cancel: -0.012 s becomes 12 ms.
        const auto valori = [&](const std::string* modo) {
            std::vector<double> ms;
            for (const Scarto& s : scarti) {
                if ((tutti_i_confini || s.confine == c) && (modo == nullptr || s.modo == *modo)) {
                    ms.push_back(std::abs(s.secondi) * 1000.0);
                }
            }
            return ms;
        };
        for (const std::string& modo : modi_in_ordine()) {
            if (std::vector<double> ms = valori(&modo); !ms.empty()) {
                righe.push_back(riga_di(confine, modo, std::move(ms)));
            }
        }
        // Written even when no value matches, so an empty input still yields five rows with n 0.
        righe.push_back(riga_di(confine, "tutti", valori(nullptr)));
    }
    return righe;
}

std::string scrivi(const std::vector<RigaDelConfronto>& righe, bool tsv) {
    std::string testo;
    char riga[256];
    if (tsv) {
        testo =
            "confine\tmodo\tn\tmediana_ms\tmedia_ms\tentro_5_ms\tentro_10_ms\tentro_20_ms\t"
            "entro_50_ms\n";
    } else {
        // The header widths follow the row format below: "%5.1f ms" fills 8 columns and "%6.1f%%"
        // fills 7, so a change to one needs the other.
        std::snprintf(riga, sizeof riga, "%-10s %-12s %6s %8s %8s %7s %7s %7s %7s\n", "confine",
                      "modo", "n", "mediana", "media", "<=5", "<=10", "<=20", "<=50");
        testo = riga;
    }
    for (const RigaDelConfronto& r : righe) {
        // Both formats consume the same nine arguments in the same order. snprintf cuts a row that
        // exceeds the buffer instead of writing past it.
        std::snprintf(riga, sizeof riga,
                      tsv ? "%s\t%s\t%zu\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\n"
                          : "%-10s %-12s %6zu %5.1f ms %5.1f ms %6.1f%% %6.1f%% %6.1f%% %6.1f%%\n",
                      r.confine.c_str(), r.modo.c_str(), r.n, r.mediana_ms, r.media_ms, r.entro[0],
                      r.entro[1], r.entro[2], r.entro[3]);
        testo += riga;
    }
    return testo;
}

}  // namespace confronto

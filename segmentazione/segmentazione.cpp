#include "segmentazione/segmentazione.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "corpus/segmenti.hpp"
#include "pronuncia/formato.hpp"
#include "pronuncia/spettro_fftw.hpp"
#include "segmentazione/adattamento.hpp"
#include "segmentazione/confini.hpp"
#include "segmentazione/eco.hpp"
#include "segmentazione/indizi.hpp"
#include "segmentazione/parole.hpp"

namespace segmentazione {

namespace {

// A recording ready for its words to be found: high-passed, the energy of
// its frames (the other cues are filled in word by word), its background
// and loudest level.
struct Analisi {
    Campioni campioni;
    // cppcheck-suppress unusedStructMember ; read through platform::Result
    std::vector<Indizi> f;
    // cppcheck-suppress unusedStructMember ; read through platform::Result
    Parola livelli;
};

// Why not, for digital silence or nothing above the background.
platform::Result<Analisi> analizza(std::span<const std::int16_t> registrati) {
    using Risultato = platform::Result<Analisi>;
    if (std::all_of(registrati.begin(), registrati.end(),
                    [&](std::int16_t c) { return c == registrati.front(); })) {
        return Risultato::failure("silenzio digitale: nessuna parola");
    }
    Campioni campioni(sopra_il_ronzio(registrati));
    std::vector<Indizi> f = energie(campioni);
    if (f.size() < parola_minima) {
        return Risultato::failure("la registrazione dura " + std::to_string(f.size()) +
                                  " ms: troppo poco per tre segmenti");
    }
    const platform::Result<Parola> livelli = livelli_di(f);
    if (!livelli) {
        return Risultato::failure(livelli.reason());
    }
    return Analisi{std::move(campioni), std::move(f), *livelli};
}

// When the words begin, for a message: "0.52 s, 1.40 s", the first 20.
std::string tempi_di(const std::vector<Parola>& parole) {
    std::string tempi;
    for (std::size_t k = 0; k < parole.size() && k < 20; ++k) {
        char testo[32];
        std::snprintf(testo, sizeof testo, "%s%.2f s", k == 0 ? "" : ", ",
                      secondi(static_cast<double>(parole[k].inizio)));
        tempi += testo;
    }
    return tempi + (parole.size() > 20 ? ", ..." : "");
}

// The stretches of `trovati` that sound like words, with `voce` telling
// which frames are voice: 80 ms of voice or more, and within 10 dB of the
// strongest. A click, a breath or a cough has less voice than a word, or is
// far weaker than it.
std::vector<Parola> simili_a_parole(const std::vector<std::pair<Parola, double>>& trovati,
                                    const std::vector<bool>& voce) {
    double piu_forte = 0.0;
    for (const auto& [parola, energia] : trovati) {
        piu_forte = std::max(piu_forte, energia);
    }
    std::vector<Parola> parole;
    for (const auto& [parola, energia] : trovati) {
        const auto quanta =
            std::count(voce.begin() + static_cast<std::ptrdiff_t>(parola.inizio),
                       voce.begin() + static_cast<std::ptrdiff_t>(parola.fine), true);
        if (quanta >= 80 && energia >= 0.1 * piu_forte) {
            parole.push_back(parola);
        }
    }
    return parole;
}

// The longest a recording of one word lasts from its first sound to its
// last, in frames (ms): a slow VCV word with a long geminate takes about a
// second.
constexpr std::size_t parola_massima = 2000;

// Why a recording given as one word is not one: it holds several stretches
// that sound like words, or one sound far longer than a word. The words it
// seems to hold are counted as a session would count them: over every
// longest gap within a word that leaves no stretch longer than a word, the
// count most of them give. Nothing when it holds one word.
std::optional<std::string> piu_parole(const Analisi& analisi,
                                      const std::vector<std::pair<Parola, double>>& trovati,
                                      const Parola& scelta) {
    if (trovati.size() < 2 && scelta.fine - scelta.inizio <= parola_massima) {
        return std::nullopt;
    }
    const std::vector<Indizi>& f = analisi.f;
    const std::vector<double> periodo = periodicita(analisi.campioni, 0, f.size());
    std::vector<bool> voce(f.size());
    for (std::size_t t = 0; t < f.size(); ++t) {
        voce[t] = periodo[t] > 0.5 && f[t].energia > livello_voce(analisi.livelli);
    }
    if (simili_a_parole(trovati, voce).size() < 2 &&
        scelta.fine - scelta.inizio <= parola_massima) {
        return std::nullopt;
    }
    std::map<std::size_t, std::pair<std::size_t, std::vector<Parola>>> per_numero;
    for (std::size_t pausa = 400; pausa >= 60; pausa -= 10) {
        std::vector<Parola> parole = simili_a_parole(tratti(f, analisi.livelli, pausa), voce);
        if (std::any_of(parole.begin(), parole.end(),
                        [](const Parola& p) { return p.fine - p.inizio > parola_massima; }) &&
            pausa > 60) {
            continue;  // a stretch longer than a word holds several
        }
        // How many gaps give this count, and the words of the first.
        std::pair<std::size_t, std::vector<Parola>>& conta = per_numero[parole.size()];
        if (conta.first++ == 0) {
            conta.second = std::move(parole);
        }
    }
    const auto piu_spesso = std::max_element(
        per_numero.begin(), per_numero.end(),
        [](const auto& x, const auto& y) { return x.second.first < y.second.first; });
    const std::vector<Parola>& parole = piu_spesso->second.second;
    if (parole.size() < 2) {
        return std::nullopt;
    }
    return "la registrazione sembra avere " + std::to_string(parole.size()) + " parole (da " +
           tempi_di(parole) + "): e' una sessione? elenca le sue parole in ordine con --tipi";
}

// `motivo`, why a session's words were not found as `tipi` lists them,
// and, when their falls say that the room echoes, that too: the echo fills
// the pauses between the words and the closures within them. The words'
// types count only when there are as many as the list's.
std::string con_la_stanza(std::string motivo, const Analisi& analisi,
                          const std::vector<std::pair<Parola, double>>& parole,
                          const std::vector<corpus::Tipo>& tipi) {
    std::vector<Caduta> cadute;
    for (std::size_t k = 0; k < parole.size(); ++k) {
        if (const std::optional<std::size_t> ms = caduta_piu_rapida(analisi.f, parole[k].first)) {
            cadute.push_back(
                {parole.size() == tipi.size() ? std::optional(tipi[k].modo) : std::nullopt, *ms});
        }
    }
    if (const std::optional<Stanza> stanza = stanza_che_riverbera(cadute)) {
        char perche[256];
        std::snprintf(perche, sizeof perche,
                      "; le sue parole cadono di 20 dB in %.0f ms al piu' presto (mediana di "
                      "%zu): la stanza riverbera, e l'eco unisce le parole e ne copre le "
                      "consonanti",
                      stanza->mediana_ms, stanza->parole);
        motivo += perche;
    }
    return motivo;
}

// Where the stretch `parola` holds 80 ms or more of voice (periodic frames
// over the voice level) outside its word `segmentata`, before V1's start or
// after V2's end: the first frame of that voice. In a session it is
// another word, joined to this one by a gap the list's count made too
// long. Nothing when the word has no such voice beside it.
std::optional<std::size_t> voce_accanto(const std::vector<Indizi>& f, const Parola& parola,
                                        const ParolaSegmentata& segmentata) {
    constexpr std::size_t per_almeno = 80;
    const double voce = livello_voce(parola);
    const auto inizio = static_cast<std::size_t>(std::lround(segmentata.confini[0].tempo * 1000));
    const auto fine = static_cast<std::size_t>(std::lround(segmentata.confini[3].tempo * 1000));
    std::size_t quanta = 0;
    std::optional<std::size_t> prima;
    for (std::size_t t = parola.inizio; t < parola.fine && t < f.size(); ++t) {
        if ((t < inizio || t >= fine) && f[t].periodo > 0.5 && f[t].energia > voce) {
            prima = prima ? prima : t;
            ++quanta;
        }
    }
    return quanta >= per_almeno ? prima : std::nullopt;
}

// The words of a session in the stretches `parole`, one for each of
// `tipi`, or why not: a word that cannot be segmented, or one that does
// not sound like its type (the list in another order, or a word missing
// and another said in its place). Nothing where a stretch holds voice
// beside its word, and `due_in_una` says where: the gap that made the
// stretches joined two words.
std::optional<platform::Result<std::vector<ParolaSegmentata>>> parole_della_sessione(
    Analisi& analisi, const std::vector<std::pair<Parola, double>>& parole,
    const std::vector<corpus::Tipo>& tipi, std::optional<std::string>& due_in_una) {
    using Risultato = platform::Result<std::vector<ParolaSegmentata>>;
    std::vector<ParolaSegmentata> tutti;
    for (std::size_t k = 0; k < parole.size(); ++k) {
        const platform::Result<ParolaSegmentata> c =
            confini_della_parola(analisi.campioni, analisi.f, parole[k].first, tipi[k]);
        if (!c) {
            return Risultato::failure("parola " + std::to_string(k + 1) + " ('" + tipi[k].nome +
                                      "'): " + c.reason());
        }
        if (const std::optional<std::size_t> altra = voce_accanto(analisi.f, parole[k].first, *c)) {
            char dove[96];
            std::snprintf(dove, sizeof dove, " (%.2f s) ha accanto un'altra voce da %.2f s",
                          c->confini[0].tempo, secondi(static_cast<double>(*altra)));
            due_in_una = "la parola " + std::to_string(k + 1) + dove +
                         ", forse un'altra parola: --tipi elenca " + std::to_string(tipi.size()) +
                         " parole, ne manca una? correggi l'elenco";
            return std::nullopt;
        }
        if (c->sentito) {
            char dove[32];
            std::snprintf(dove, sizeof dove, "%.2f s", c->confini[0].tempo);
            return Risultato::failure(con_la_stanza(
                "la parola " + std::to_string(k + 1) + " (" + dove + ") ha " + *c->sentito +
                    ", l'elenco dice '" + corpus::parola_di(tipi[k].nome) +
                    "': correggi l'ordine di --tipi",
                analisi, parole, tipi));
        }
        tutti.push_back(*c);
    }
    return Risultato(std::move(tutti));
}

}  // namespace

platform::Result<ParolaSegmentata> segmenta(std::span<const std::int16_t> registrati,
                                            const corpus::Tipo& tipo) {
    using Risultato = platform::Result<ParolaSegmentata>;
    platform::Result<Analisi> analisi = analizza(registrati);
    if (!analisi) {
        return Risultato::failure(analisi.reason());
    }
    const std::vector<std::pair<Parola, double>> trovati =
        tratti(analisi->f, analisi->livelli, pausa_nella_parola);
    if (trovati.empty()) {
        return Risultato::failure("nessuna parola di almeno " + std::to_string(parola_minima) +
                                  " ms: troppo poco per tre segmenti");
    }
    const auto piu_forte =
        std::max_element(trovati.begin(), trovati.end(),
                         [](const auto& x, const auto& y) { return x.second < y.second; });
    if (const std::optional<std::string> sessione =
            piu_parole(*analisi, trovati, piu_forte->first)) {
        return Risultato::failure(*sessione);
    }
    return confini_della_parola(analisi->campioni, analisi->f, piu_forte->first, tipo);
}

platform::Result<std::vector<ParolaSegmentata>> segmenta_sessione(
    std::span<const std::int16_t> registrati, const std::vector<corpus::Tipo>& tipi) {
    using Risultato = platform::Result<std::vector<ParolaSegmentata>>;
    platform::Result<Analisi> analisi = analizza(registrati);
    if (!analisi) {
        return Risultato::failure(analisi.reason());
    }
    // Pauses between words and a geminate's closure are both silences: the
    // longest gap within a word is the largest that gives as many words as
    // the list names, each word alone in its stretch. A stretch that holds
    // voice beside its word holds two words: the next gap down is tried.
    std::vector<std::vector<std::pair<Parola, double>>> per_pausa;
    std::optional<std::string> due_in_una;
    for (std::size_t pausa = 400; pausa >= 60; pausa -= 10) {
        per_pausa.push_back(tratti(analisi->f, analisi->livelli, pausa));
        if (per_pausa.back().size() != tipi.size()) {
            continue;
        }
        if (std::optional<Risultato> lette =
                parole_della_sessione(*analisi, per_pausa.back(), tipi, due_in_una)) {
            return *lette;
        }
    }
    if (due_in_una) {
        return Risultato::failure(con_la_stanza(*due_in_una, *analisi, per_pausa.back(), tipi));
    }
    // The words found: of the counts that some gap gives, the nearest to the
    // list's (the larger when two are as near).
    const auto distanza = [&](std::size_t n) {
        return n > tipi.size() ? n - tipi.size() : tipi.size() - n;
    };
    const auto& parole =
        *std::min_element(per_pausa.begin(), per_pausa.end(), [&](const auto& x, const auto& y) {
            return std::pair(distanza(x.size()), y.size()) <
                   std::pair(distanza(y.size()), x.size());
        });
    std::vector<Parola> trovate;
    for (const auto& [parola, energia] : parole) {
        trovate.push_back(parola);
    }
    return Risultato::failure(
        con_la_stanza("--tipi elenca " + std::to_string(tipi.size()) +
                          " parole, la registrazione ne ha " + std::to_string(parole.size()) +
                          (parole.empty() ? std::string() : " (da " + tempi_di(trovate) + ")") +
                          ": nessuna parola si indovina; correggi l'elenco",
                      *analisi, parole, tipi));
}

}  // namespace segmentazione

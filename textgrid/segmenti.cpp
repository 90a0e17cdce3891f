/*
 * Finds where the segments of a vowel-consonant-vowel utterance lie in a TextGrid, and which
 * intervals of a session hold known words. A tier is chosen by name first, and trova_vcv or
 * trova_parole then searches the intervals of such a tier. The chosen tier is a pointer into the
 * grid, so the grid must outlive it and its list of tiers must not change meanwhile. The search
 * results hold copied times and no pointers.
 */
#include "textgrid/segmenti.hpp"

#include <algorithm>

#include "corpus/segmenti.hpp"
#include "platform/ascii.hpp"
#include "platform/lists.hpp"
#include "textgrid/utf8.hpp"

namespace textgrid {

namespace {

// Times within this much of each other count as the same: TextGrid times
// can sit a rounding away from a sample boundary.
constexpr double tolleranza = 1e-6;

constexpr std::string_view spazi = " \t\r\n\v\f";

// Both ends must lie inside, so an interval that straddles da or a by more than the tolerance is
// left out whole, not clipped.
bool dentro(const textgrid::Intervallo& intervallo, double da, double a) {
    return intervallo.xmin >= da - tolleranza && intervallo.xmax <= a + tolleranza;
}

// Walks the intervals once, waiting for one label at a time. Other labels in between are passed
// over: V1, x, C, V2 still gives all three.
std::optional<Vcv> per_etichette(const std::vector<const textgrid::Intervallo*>& intervalli) {
    const auto& cercate = corpus::nomi_dei_segmenti;
    Vcv vcv;
    std::size_t trovate = 0;
    for (const textgrid::Intervallo* intervallo : intervalli) {
        // The test on trovate comes first because after the third match it is 3, one past the last
        // label looked for. The comparison is exact, so a label with a blank around it does not
        // match.
        if (trovate < 3 && intervallo->testo == cercate[trovate]) {
            vcv[trovate++] = {intervallo->xmin, intervallo->xmax};
        }
    }
    return trovate == 3 ? std::optional<Vcv>(vcv) : std::nullopt;
}

std::optional<Vcv> per_vocali(const std::vector<const textgrid::Intervallo*>& intervalli,
                              const Vocali& vocali) {
    const auto vocale = [&](const textgrid::Intervallo* i) {
        return vocali.inizia_vocale(i->testo);
    };
    const auto v1 = std::find_if(intervalli.begin(), intervalli.end(), vocale);
    // V1 needs at least one interval after it, and v1 + 1 may only be dereferenced once this is
    // known.
    if (v1 == intervalli.end() || v1 + 1 == intervalli.end()) {
        return std::nullopt;
    }
    const auto consonante = v1 + 1;
    const auto v2 = std::find_if(consonante, intervalli.end(), vocale);
    // When the interval right after V1 is itself a vowel there is no consonant, and the search
    // gives up instead of trying a later V1.
    if (v2 == intervalli.end() || v2 == consonante) {
        return std::nullopt;
    }
    // C spans its whole run: with labels a, t, h, a it goes from the xmin of t to the xmax of h.
    return Vcv{Segmento{(*v1)->xmin, (*v1)->xmax}, Segmento{(*consonante)->xmin, (*(v2 - 1))->xmax},
               Segmento{(*v2)->xmin, (*v2)->xmax}};
}

}  // namespace

Vocali::Vocali() : Vocali("aeiouAEIOU\u00e0\u00e8\u00e9\u00ec\u00f2\u00f3\u00f9\u025b\u0254") {}

Vocali::Vocali(std::string_view lettere) : lettere_(punti_codice(lettere)) {}

// Only the first code point counts, so "a:" is a vowel and "ta" is not. A blank label has no code
// points and is never a vowel, which lets a pause between two vowels fall into the consonant run.
bool Vocali::inizia_vocale(std::string_view etichetta) const {
    const std::vector<char32_t> punti = punti_codice(platform::trim(etichetta, spazi));
    return !punti.empty() &&
           std::find(lettere_.begin(), lettere_.end(), punti.front()) != lettere_.end();
}

namespace {

// The interval tier named `nome` (exactly, or else in another case).
const textgrid::Livello* livello_di_nome(const textgrid::TextGrid& griglia,
                                         const std::string& nome) {
    // The exact pass covers all the tiers before case is ignored: asked for "phones", a grid with
    // "Phones" and then "phones" gives the second.
    for (bool esatto : {true, false}) {
        for (const textgrid::Livello& livello : griglia.livelli) {
            if (livello.a_intervalli &&
                (esatto ? livello.nome == nome
                        : platform::equal_ignoring_case(livello.nome, nome))) {
                return &livello;
            }
        }
    }
    return nullptr;
}

// Why no tier is named `nome`, `di` saying what it is for.
std::string manca(const textgrid::TextGrid& griglia, const std::string& di,
                  const std::string& nome) {
    // A non-empty `di` must bring its own trailing blank, as "delle parole " does.
    return "manca il livello " + di + "'" + nome +
           "' (livelli del TextGrid: " + nomi_dei_livelli(griglia) + ")";
}

}  // namespace

std::string nomi_dei_livelli(const textgrid::TextGrid& griglia) {
    std::vector<std::string> nomi;
    for (const textgrid::Livello& livello : griglia.livelli) {
        nomi.push_back(livello.nome);
    }
    return platform::join(nomi, ", ");
}

platform::Result<const textgrid::Livello*> livello_delle_parole(const textgrid::TextGrid& griglia,
                                                                const std::string& nome) {
    if (const textgrid::Livello* livello = livello_di_nome(griglia, nome)) {
        return livello;
    }
    return platform::Result<const textgrid::Livello*>::failure(
        manca(griglia, "delle parole ", nome));
}

platform::Result<const textgrid::Livello*> livello_segmenti(
    const textgrid::TextGrid& griglia, const std::optional<std::string>& nome) {
    using Risultato = platform::Result<const textgrid::Livello*>;
    if (nome) {
        if (const textgrid::Livello* livello = livello_di_nome(griglia, *nome)) {
            return livello;
        }
        return Risultato::failure(manca(griglia, "", *nome));
    }
    const textgrid::Livello* ultimo = nullptr;
    for (const textgrid::Livello& livello : griglia.livelli) {
        if (!livello.a_intervalli) {
            continue;
        }
        // The order of the tiers decides, not the order of these names: a tier MAU that stands
        // before one called phones is taken.
        for (const char* usuale : {"phones", "phone", "phonemes", "phoneme", "segments", "MAU"}) {
            if (platform::equal_ignoring_case(livello.nome, usuale)) {
                return &livello;
            }
        }
        ultimo = &livello;
    }
    if (ultimo == nullptr) {
        return Risultato::failure("nessun livello a intervalli");
    }
    return ultimo;
}

std::optional<Vcv> trova_vcv(const textgrid::Livello& livello, const Vocali& vocali, double da,
                             double a) {
    std::vector<const textgrid::Intervallo*> intervalli;
    for (const textgrid::Intervallo& intervallo : livello.intervalli) {
        if (dentro(intervallo, da, a)) {
            intervalli.push_back(&intervallo);
        }
    }
    // Explicit labels win over the guess from vowel letters, which is made only when the three are
    // not all there.
    if (std::optional<Vcv> marcati = per_etichette(intervalli)) {
        return marcati;
    }
    return per_vocali(intervalli, vocali);
}

// The keys of the map given to trova_parole must already be in this form: "Casa," becomes "casa",
// so a key "Casa" would not be found.
std::string piega_parola(std::string_view etichetta) {
    return platform::to_lower_ascii(std::string(platform::trim(etichetta, " \t\r\n\v\f.,;:!?")));
}

std::vector<Parola> trova_parole(const textgrid::Livello& parole,
                                 const std::map<std::string, std::string>& tipi) {
    std::vector<Parola> trovate;
    for (const textgrid::Intervallo& intervallo : parole.intervalli) {
        const auto tipo = tipi.find(piega_parola(intervallo.testo));
        if (tipo != tipi.end()) {
            trovate.push_back(Parola{tipo->second, intervallo.xmin, intervallo.xmax});
        }
    }
    return trovate;
}

}  // namespace textgrid

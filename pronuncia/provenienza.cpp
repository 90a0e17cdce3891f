/*
 * Builds the heading line that ties an imported utterance to its recording, and parses it back.
 * intestazione and leggi_provenienza share the marker strings below, so changing a marker changes
 * both and makes headings already written unreadable. Parsing strips the optional rate from the
 * end first, then finds the other fields between the markers. provenienza_di applies it to the
 * first line of a label file.
 */
#include "pronuncia/provenienza.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/ascii.hpp"
#include "platform/decimal.hpp"
#include "platform/input_file.hpp"

namespace pronuncia {

namespace {

constexpr std::string_view da = " da ";
constexpr std::string_view livello = ", livello ";
constexpr std::string_view taglio = ", taglio da ";
constexpr std::string_view secondi = " s";
constexpr std::string_view registrata = ", registrata a ";
constexpr std::string_view hz = " Hz";

// The rate a heading line ends with (", registrata a 8000 Hz"), taken off
// the line; nothing when it ends otherwise.
std::optional<int> togli_frequenza(std::string_view& riga) {
    const std::size_t dove = riga.rfind(registrata);
    if (dove == std::string_view::npos || !riga.ends_with(hz)) {
        return std::nullopt;
    }
    const std::string_view numero =
        riga.substr(dove + registrata.size(), riga.size() - hz.size() - dove - registrata.size());
    int frequenza = 0;
    const auto [fine, errore] =
        std::from_chars(numero.data(), numero.data() + numero.size(), frequenza);
    // The whole text between the markers must be a positive number that fits an int. On refusal
    // the line keeps its ending, which leggi_provenienza then rejects because it is not " s".
    if (errore != std::errc() || fine != numero.data() + numero.size() || frequenza <= 0) {
        return std::nullopt;
    }
    riga = riga.substr(0, dove);
    return frequenza;
}

}  // namespace

std::string intestazione(const char* blocco, const Provenienza& provenienza) {
    std::string testo = std::string(blocco) + std::string(da) + provenienza.registrazione +
                        std::string(livello) + provenienza.livello + std::string(taglio) +
                        platform::shortest_decimal(provenienza.taglio) + std::string(secondi);
    if (provenienza.frequenza) {
        testo += std::string(registrata) + std::to_string(*provenienza.frequenza) + std::string(hz);
    }
    // A line feed in a file name would split the heading in two. The replacement is one way:
    // reading back gives the '?'.
    for (char& c : testo) {
        if (platform::control_byte(c)) {
            c = '?';
        }
    }
    return testo;
}

std::optional<Provenienza> leggi_provenienza(std::string_view riga) {
    while (!riga.empty() && (riga.back() == '\r' || riga.back() == '\n')) {
        riga.remove_suffix(1);
    }
    // The rate goes first, since the checks below expect the line to end with the seconds.
    const std::optional<int> frequenza = togli_frequenza(riga);
    const std::size_t inizio = riga.find(da);
    const std::size_t dove_taglio = riga.rfind(taglio);
    // The cut marker itself contains " da ". In a line without an earlier one, inizio falls inside
    // that marker, past dove_taglio, and the line is refused.
    if (inizio == std::string_view::npos || dove_taglio == std::string_view::npos ||
        !riga.ends_with(secondi) || dove_taglio < inizio) {
        return std::nullopt;
    }
    // Searched backwards from the cut, so a recording name that contains the tier marker stays
    // whole. In "Frame da rec.wav, livello phones, taglio da 0.25 s" inizio is 5, dove_livello 16
    // and dove_taglio 32, giving rec.wav, phones and 0.25.
    const std::size_t dove_livello = riga.substr(0, dove_taglio).rfind(livello);
    if (dove_livello == std::string_view::npos || dove_livello < inizio + da.size()) {
        return std::nullopt;
    }
    const std::string_view numero = riga.substr(
        dove_taglio + taglio.size(), riga.size() - secondi.size() - dove_taglio - taglio.size());
    Provenienza p;
    const auto [fine, errore] =
        std::from_chars(numero.data(), numero.data() + numero.size(), p.taglio);
    // from_chars accepts "inf" and "nan" too, hence the finite test.
    if (errore != std::errc() || fine != numero.data() + numero.size() ||
        !std::isfinite(p.taglio) || p.taglio < 0.0) {
        return std::nullopt;
    }
    p.registrazione =
        std::string(riga.substr(inizio + da.size(), dove_livello - inizio - da.size()));
    p.livello = std::string(
        riga.substr(dove_livello + livello.size(), dove_taglio - dove_livello - livello.size()));
    p.frequenza = frequenza;
    return p;
}

std::string nota_frequenza(int frequenza) {
    return "registrata a " + std::to_string(frequenza) + " Hz: sopra " +
           std::to_string(frequenza / 2) +
           " Hz non c'e' segnale; il campo 8 di energia non e' confrontabile";
}

platform::Result<Provenienza> provenienza_di(const platform::Directory& cartella,
                                             const std::string& nome_file_key) {
    using Risultato = platform::Result<Provenienza>;
    const platform::InputFile file = platform::open_input(cartella, nome_file_key);
    if (!file) {
        return Risultato::failure(nome_file_key + ": file non trovato");
    }
    // The heading is one short line: a bounded read is enough.
    char riga[4096];
    // An empty file gives null here and ends in the same failure as a first line of another form.
    if (std::fgets(riga, sizeof riga, file.get()) != nullptr) {
        if (const std::optional<Provenienza> p = leggi_provenienza(riga)) {
            return *p;
        }
    }
    return Risultato::failure(
        nome_file_key +
        ":1: la prima riga non dice da quale registrazione viene la pronuncia "
        "(vcv importa vi scrive 'Frame da FILE, livello L, taglio da T s'), "
        "quindi il tempo della registrazione non si ricava");
}

}  // namespace pronuncia

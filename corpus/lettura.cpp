/*
 * Turns one directory listing into utterance records and into reports on what does not fit: case
 * variants, labels or spectra without a signal, names outside a design. LetturaCorpus::leggi fills
 * the listing and the records, and the const methods derive their answers from them. The Entry
 * pointers handed out are borrowed, not owned. For names outside a design, the member function
 * gathers base names, the free function counts them and nota_fuori_disegno words the counts.
 */
#include "corpus/lettura.hpp"

#include <algorithm>

#include "corpus/nomi.hpp"
#include "platform/ascii.hpp"
#include "platform/lists.hpp"

namespace corpus {

namespace {

// Names of four bytes or fewer give an empty string, so a file called just ".key" has no extension
// here and file_di_pronuncia turns it down.
std::string estensione(const std::string& nome) {
    return nome.size() > 4 ? platform::to_lower_ascii(nome.substr(nome.size() - 4)) : "";
}

bool regolare(const platform::Entry* voce) {
    return voce != nullptr && voce->kind == platform::EntryKind::regular;
}

std::string pronunce(std::size_t quante) {
    return std::to_string(quante) + (quante == 1 ? " pronuncia" : " pronunce");
}

}  // namespace

bool file_di_pronuncia(const std::string& nome) {
    const std::string ext = estensione(nome);
    return ext == ".key" || ext == ".sig" || ext == ".fft";
}

// The cut is four bytes whatever they are, so callers pass names already chosen by extension. For
// a name shorter than that, the unsigned length wraps round and substr gives the whole name back.
std::string base_di(const std::string& nome) {
    return nome.substr(0, nome.size() - 4);
}

platform::Result<LetturaCorpus> LetturaCorpus::leggi(const std::string& cartella) {
    platform::Result<platform::Directory> letta = platform::Directory::read(cartella);
    if (!letta) {
        return platform::Result<LetturaCorpus>::failure(letta.reason());
    }
    LetturaCorpus lettura;
    // The listing moves in before any entry pointer is taken, so that the records refer to the
    // listing this object keeps.
    lettura.cartella_ = std::move(*letta);
    for (const platform::Entry* sig : lettura.cartella_.files_with_extension(estensione_segnale)) {
        const std::string nome = base_di(sig->name);
        lettura.pronunce_.push_back(
            FilePronuncia{nome, sig, lettura.cartella_.resolve_entry(nome + estensione_etichette),
                          lettura.cartella_.resolve_entry(nome + estensione_spettro)});
    }
    return lettura;
}

std::vector<std::vector<const platform::Entry*>> LetturaCorpus::varianti() const {
    std::vector<std::vector<const platform::Entry*>> gruppi;
    std::set<std::string> visti;
    for (const platform::Entry& voce : cartella_.entries()) {
        // The extension test comes first, so other files never enter the set. With apa1LP.SIG and
        // APA1LP.sig, the second finds apa1lp.sig already there, and the group is given once.
        if (!file_di_pronuncia(voce.name) ||
            !visti.insert(platform::to_lower_ascii(voce.name)).second) {
            continue;
        }
        std::vector<const platform::Entry*> gruppo = cartella_.variants(voce.name);
        if (gruppo.size() > 1) {
            gruppi.push_back(std::move(gruppo));
        }
    }
    return gruppi;
}

std::vector<const platform::Entry*> LetturaCorpus::senza_segnale() const {
    std::vector<const platform::Entry*> orfani;
    for (const platform::Entry& voce : cartella_.entries()) {
        const std::string ext = estensione(voce.name);
        if (voce.kind != platform::EntryKind::regular || (ext != ".key" && ext != ".fft")) {
            continue;
        }
        bool con_sig = false;
        // The signal may be spelt in any letter case but must be a regular file: a directory
        // called apa1LP.SIG leaves apa1LP.KEY without its signal.
        for (const platform::Entry* sig : cartella_.variants(base_di(voce.name) + ".sig")) {
            con_sig = con_sig || regolare(sig);
        }
        if (!con_sig) {
            orfani.push_back(&voce);
        }
    }
    return orfani;
}

std::set<std::string> LetturaCorpus::tipi(const Disegno& disegno) const {
    std::set<std::string> tipi;
    for (const platform::Entry* key : cartella_.files_with_extension(estensione_etichette)) {
        if (auto parti = scomponi_nome(base_di(key->name), disegno)) {
            tipi.insert(parti->tipo);
        }
    }
    return tipi;
}

// The order of the tests decides the counts. Names within the design only mark their speaker as
// present; the rest are counted by cause, the speaker before the repetition. With speaker LP and 2
// repetitions, apa3LP counts as a repetition too many, while apa5BK counts only under BK.
FuoriDisegno fuori_dal_disegno(const std::vector<std::string>& nomi, const Disegno& disegno,
                               const std::optional<std::string>& tipo) {
    FuoriDisegno fuori;
    std::set<std::string> contati;
    for (const std::string& nome : nomi) {
        const auto parti = scomponi_nome(nome);
        if (!parti || (tipo && parti->tipo != *tipo)) {
            continue;
        }
        if (const auto nel_disegno = scomponi_nome(nome, disegno)) {
            fuori.presenti.insert(nel_disegno->parlante);
            continue;
        }
        // An utterance's .KEY and .SIG give the same base name, and this keeps them from counting
        // twice.
        if (!contati.insert(platform::to_lower_ascii(nome)).second) {
            continue;
        }
        if (parlante_tra(disegno.parlanti, parti->parlante) == nullptr) {
            // A speaker is counted under the spelling first met, whatever
            // the case of the others.
            const auto stesso =
                std::find_if(fuori.parlanti.begin(), fuori.parlanti.end(), [&](const auto& voce) {
                    return platform::equal_ignoring_case(voce.first, parti->parlante);
                });
            ++(stesso == fuori.parlanti.end() ? fuori.parlanti[parti->parlante] : stesso->second);
        } else {
            ++fuori.oltre_ripetizioni;
        }
        // Both causes raise the maximum: apa5BK sets it to 5 even though it was counted by its
        // speaker.
        fuori.ripetizione_massima = std::max(fuori.ripetizione_massima, parti->ripetizione);
    }
    return fuori;
}

FuoriDisegno LetturaCorpus::fuori_dal_disegno(const Disegno& disegno,
                                              const std::optional<std::string>& tipo) const {
    std::vector<std::string> nomi;
    for (const platform::Entry& voce : cartella_.entries()) {
        const std::string ext = estensione(voce.name);
        if (voce.kind == platform::EntryKind::regular && !voce.name.starts_with('.') &&
            (ext == ".key" || ext == ".sig")) {
            nomi.push_back(base_di(voce.name));
        }
    }
    // The qualified name is needed because the member function hides the free one of the same
    // name.
    return corpus::fuori_dal_disegno(nomi, disegno, tipo);
}

// With speakers LP and AN of which only LP has utterances, and three utterances of BK, the text
// offers --parlanti LP,BK. Speakers and repetitions each add their own sentence, so both can stand
// in one note.
std::optional<std::string> nota_fuori_disegno(const FuoriDisegno& fuori, const Disegno& disegno) {
    if (fuori.vuoto()) {
        return std::nullopt;
    }
    std::string testo = "Fuori dal disegno (parlanti " + platform::join(disegno.parlanti, ",") +
                        ", " + std::to_string(disegno.ripetizioni) + " ripetizioni):";
    if (!fuori.parlanti.empty()) {
        // The way to include them names only speakers that have utterances:
        // a speaker of the design with none would stop durate at its first
        // missing file.
        std::vector<std::string> codici;
        for (const std::string& codice : disegno.parlanti) {
            if (fuori.presenti.count(codice) != 0) {
                codici.push_back(codice);
            }
        }
        std::string quali;
        std::size_t quante = 0;
        for (const auto& [codice, n] : fuori.parlanti) {
            quali += (quali.empty() ? "" : ", ") + codice;
            quante += n;
            codici.push_back(codice);
        }
        testo += " " + pronunce(quante) +
                 (fuori.parlanti.size() == 1 ? " del parlante " : " dei parlanti ") + quali +
                 "; per includerle: --parlanti " + platform::join(codici, ",") +
                 " o la riga 'parlanti' di " + nome_file_disegno + ".";
    }
    if (fuori.oltre_ripetizioni > 0) {
        testo += " " + pronunce(fuori.oltre_ripetizioni) + " con ripetizione oltre " +
                 std::to_string(disegno.ripetizioni) + "; per includerle: --ripetizioni " +
                 std::to_string(fuori.ripetizione_massima) + " o la riga 'ripetizioni' di " +
                 nome_file_disegno + ".";
    }
    return testo;
}

platform::Result<StudioLetto> leggi_studio(const std::string& cartella,
                                           const OpzioniDisegno& opzioni) {
    platform::Result<LetturaCorpus> lettura = LetturaCorpus::leggi(cartella);
    if (!lettura) {
        return platform::Result<StudioLetto>::failure(lettura.reason());
    }
    // The design is worked out while the reading still holds its directory; the return below moves
    // the reading away.
    const platform::Result<Disegno> disegno = disegno_dello_studio(opzioni, lettura->cartella());
    if (!disegno) {
        return platform::Result<StudioLetto>::failure(disegno.reason());
    }
    return StudioLetto{std::move(*lettura), *disegno};
}

}  // namespace corpus

/*
 * Gathers the problems of a corpus directory into one shared Raccolta and returns them with the
 * number of utterances checked. controlla first runs three passes over the directory as a whole:
 * names, files without a signal, and label files the design asks for. It then calls
 * controlla_pronuncia for each .SIG file, which reads the label file, measures the utterance and
 * hands both to the finer checks on label, signal, spectrum and measures. Checks report into the
 * Raccolta as they go, and its contents are put in order only at the end.
 */
#include "controlli/controlli.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <tuple>

#include "controlli/etichetta.hpp"
#include "controlli/raccolta.hpp"
#include "controlli/segnale.hpp"
#include "corpus/nomi.hpp"
#include "corpus/segmenti.hpp"
#include "misure/misure.hpp"
#include "platform/ascii.hpp"
#include "platform/group_write.hpp"
#include "platform/input_file.hpp"
#include "pronuncia/etichette.hpp"
#include "pronuncia/formato.hpp"
#include "pronuncia/provenienza.hpp"

namespace controlli {

namespace {

using corpus::base_di;
using platform::EntryKind;

// The command that writes a file of the corpus directory, named so that a
// note says which one removes its stale temporary.
std::string chi_scrive(const std::string& nome) {
    // Lower-casing lets X.DUR and x.dur give the same answer. Each return value is the subject of
    // the sentence controlla_nomi builds, hence the generic phrase at the end for a name that fits
    // no case.
    const std::string ext = platform::to_lower_ascii(std::filesystem::path(nome).extension());
    if (corpus::file_di_pronuncia(nome) ||
        platform::equal_ignoring_case(nome, corpus::nome_file_disegno)) {
        return "vcv importa";
    }
    if (ext == ".dur") {
        return "durate";
    }
    if (platform::equal_ignoring_case(nome, corpus::nome_tabella_energie)) {
        return "energia";
    }
    if (ext == ".textgrid") {
        return "vcv segmenta (o vcv esporta)";
    }
    if (ext == ".wav") {
        return "vcv esporta";
    }
    return "il comando che lo scrive";
}

// False both for an absent file and for a directory or other special entry; a caller that must
// tell the two apart tests the pointer itself.
bool regolare(const platform::Entry* voce) {
    return voce != nullptr && voce->kind == EntryKind::regular;
}

// Joins the directory reading and the design for the checks that look beyond a single utterance.
// It holds references only, so both arguments must outlive it.
class Corpus {
  public:
    Corpus(const corpus::LetturaCorpus& lettura, const corpus::Disegno& disegno)
        : lettura_(lettura), disegno_(disegno) {}

    const platform::Directory& cartella() const { return lettura_.cartella(); }
    const corpus::Disegno& disegno() const { return disegno_; }

    void controlla_nomi(Raccolta& raccolta) const {
        for (const platform::Entry& voce : cartella().entries()) {
            // A temporary is reported under its own name, but the writing command is chosen from
            // the name it was meant to become. The entry then goes on through the tests below like
            // the others.
            if (const std::optional<std::string> di = platform::temporary_target(voce.name)) {
                raccolta.segnala(voce.name, 0, Codice::provvisorio,
                                 "file provvisorio di " + platform::printable(*di) +
                                     " lasciato da un'esecuzione interrotta: " + chi_scrive(*di) +
                                     " lo rimuove quando lo rilanci");
            }
            if (!corpus::file_di_pronuncia(voce.name)) {
                continue;
            }
            if (platform::has_control_byte(voce.name)) {
                raccolta.segnala(voce.name, 0, Codice::nome_controllo,
                                 "il nome contiene un carattere di controllo: la sua riga "
                                 "nella tabella si spezzerebbe o avrebbe una colonna in piu'");
            }
            if (estensione(voce.name) == ".sig" && voce.kind != EntryKind::regular) {
                raccolta.segnala(voce.name, 0, Codice::sig_non_regolare,
                                 "non e' un file regolare (una cartella, un collegamento "
                                 "pendente o altro): energia lo salta senza dirlo");
            }
        }
        // Each group holds names that differ only in case. It gives one problem, filed under the
        // first name, with all the names in the message.
        for (const std::vector<const platform::Entry*>& nomi : lettura_.varianti()) {
            raccolta.segnala(nomi.front()->name, 0, Codice::maiuscole, chi_usa_cosa(nomi));
        }
    }

    // .KEY and .FFT files that no .SIG brings to energia.
    void controlla_orfani(Raccolta& raccolta) const {
        for (const platform::Entry* voce : lettura_.senza_segnale()) {
            raccolta.segnala(voce->name, 0, Codice::senza_sig,
                             "manca " + base_di(voce->name) + ".SIG: energia non lo misura");
        }
    }

    // For every type present (as durate --tutti finds them: by their label
    // files), the label files of the design that are missing; and, once,
    // the utterances outside the design. A signal without its label file
    // is manca_key's.
    void controlla_disegno(Raccolta& raccolta) const {
        for (const std::string& tipo : lettura_.tipi(disegno_)) {
            // Reset for each type, so only the first missing file of a type carries the note that
            // durate stops there. If repetitions 2 and 3 are both missing, 2 gets the note and 3
            // the plain message.
            bool primo = true;
            for (const corpus::NomePronuncia& riga : corpus::righe_del_disegno(tipo, disegno_)) {
                const std::string nome =
                    corpus::nome_pronuncia(riga) + corpus::estensione_etichette;
                if (cartella().resolve_entry(nome) == nullptr) {
                    // An error: durate stops at the first of them.
                    raccolta.segnala(nome, 0, Codice::manca_ripetizione,
                                     std::string("manca il file di etichette del tipo ") + tipo +
                                         (primo ? ": durate si ferma qui (con --continua ne "
                                                  "lascia vuota la riga)"
                                                : ""));
                    primo = false;
                }
            }
        }
        // The utterances outside the design share one warning, filed under the design file's name
        // because it concerns no single recording.
        if (const std::optional<std::string> nota =
                corpus::nota_fuori_disegno(lettura_.fuori_dal_disegno(disegno_), disegno_)) {
            raccolta.segnala(corpus::nome_file_disegno, 0, Codice::fuori_disegno,
                             *nota + " Fuori dal disegno, durate e vcv riepilogo non le leggono");
        }
    }

  private:
    std::string chi_usa_cosa(const std::vector<const platform::Entry*>& voci) const {
        std::string testo;
        for (const platform::Entry* voce : voci) {
            testo += (testo.empty() ? "" : ", ") + platform::printable(voce->name);
        }
        testo += " differiscono solo per le maiuscole";
        const std::string& primo = voci.front()->name;
        // Signals end here because each variant is measured. For the other files only one variant
        // is opened, so the message goes on to say which.
        if (estensione(primo) == ".sig") {
            return testo + ": energia li misura tutti, una riga ciascuno";
        }
        const std::string usato = cartella().resolve(primo);
        testo += ": per ogni nome che non c'e' tale e quale gli strumenti aprono " +
                 platform::printable(usato);
        // durate builds its name from the parts instead of taking it from the directory, so the
        // spelling it looks for can differ from every variant present and has to be resolved
        // separately.
        if (auto parti = corpus::scomponi_nome(base_di(primo), disegno_)) {
            // The last four characters are the dot and the three-letter extension, kept in the
            // case of the first variant: a name ending in .KEY contributes ".KEY".
            const std::string costruito =
                corpus::nome_pronuncia(*parti) + primo.substr(primo.size() - 4);
            testo += "; durate cerca " + costruito + " e apre " +
                     platform::printable(cartella().resolve(costruito));
        }
        return testo;
    }

    const corpus::LetturaCorpus& lettura_;
    const corpus::Disegno& disegno_;
};

// Checks one utterance: the .SIG file energia takes, its label and spectrum
// files, and every measure of its row.
void controlla_pronuncia(const Corpus& corpus, const corpus::FilePronuncia& file,
                         Raccolta& raccolta) {
    // file.sig must not be null, since it is dereferenced without a test; file.key and file.fft
    // may be.
    const platform::Entry& sig = *file.sig;
    // Only a warning: energia takes the file whatever its name, so the remaining checks still run.
    if (!corpus::scomponi_nome(file.nome)) {
        raccolta.segnala(sig.name, 0, Codice::nome_non_durate,
                         "durate non costruisce questo nome (tipo, una cifra di ripetizione da 1 "
                         "a 9, un codice di parlante di due lettere o cifre)");
    }
    // Both companions go through the same test, and a missing one is filed under the signal's
    // name, as the file it concerns may not exist. The extensions are compared as std::string so
    // that their characters count and not their addresses.
    for (const auto& [voce, ext] : {std::pair{file.key, corpus::estensione_etichette},
                                    std::pair{file.fft, corpus::estensione_spettro}}) {
        if (!regolare(voce)) {
            // An import writes the label file last: without it, the
            // utterance is one an import left half made.
            const bool a_meta = voce == nullptr && ext == std::string(corpus::estensione_etichette);
            raccolta.segnala(sig.name, 0,
                             ext == std::string(corpus::estensione_etichette) ? Codice::manca_key
                                                                              : Codice::manca_fft,
                             std::string("manca ") + file.nome + ext +
                                 (voce != nullptr ? " come file regolare" : "") +
                                 ": energia si ferma qui" +
                                 (a_meta ? "; se viene da vcv importa, e' rimasta a meta' (il file "
                                           "di etichette si scrive per ultimo): la stessa "
                                           "importazione la rifa'"
                                         : ""));
        }
    }
    // Runs even when a label or spectrum file is missing, because the signal check below needs the
    // samples in p. In place of the missing file it receives the name that file would have.
    const misure::PronunciaMisurata p = misure::misura_pronuncia(
        corpus.cartella(),
        {regolare(file.key) ? file.key->name : file.nome + corpus::estensione_etichette, sig.name,
         sig.size, regolare(file.fft) ? file.fft->name : file.nome + corpus::estensione_spettro});
    std::optional<Etichetta> etichetta;
    if (regolare(file.key)) {
        etichetta = leggi_etichetta(corpus.cartella(), file.key->name);
        controlla_etichetta(*etichetta, raccolta);
    }
    // A false result ends the utterance here: the checks that follow compare labels, spectrum and
    // measures with the signal. Problems already reported are kept.
    if (!controlla_segnale(sig, p, raccolta)) {
        return;
    }
    if (etichetta) {
        controlla_nel_segnale(*etichetta, p.campioni.signalvett.size(), raccolta);
    }
    if (regolare(file.fft)) {
        controlla_spettro(*file.fft, p, raccolta);
    }
    // The measures rest on the pairs energia reads, so they are examined only if that reading
    // accepted the file and the measuring itself succeeded. The spectrum name is empty when there
    // is no such entry.
    if (etichetta && etichetta->energia.accettata && p.misurata()) {
        controlla_misure(*etichetta, p, file.fft != nullptr ? file.fft->name : "", raccolta);
    }
}

}  // namespace

Rapporto controlla(const corpus::LetturaCorpus& lettura, const corpus::Disegno& disegno) {
    Raccolta raccolta;
    const Corpus corpus(lettura, disegno);
    corpus.controlla_nomi(raccolta);
    corpus.controlla_orfani(raccolta);
    corpus.controlla_disegno(raccolta);
    Rapporto rapporto;
    for (const corpus::FilePronuncia& file : lettura.pronunce()) {
        controlla_pronuncia(corpus, file, raccolta);
        // Counts an utterance even if its checks ended early.
        ++rapporto.pronunce;
    }
    // Must follow the last check: the passes report by kind of problem, while Rapporto promises an
    // order by file and line.
    rapporto.problemi = raccolta.ordinati();
    return rapporto;
}

}  // namespace controlli

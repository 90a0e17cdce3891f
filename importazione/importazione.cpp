#include "importazione/importazione.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>

#include "corpus/lettura.hpp"
#include "corpus/nomi.hpp"
#include "corpus/segmenti.hpp"
#include "corpus/tipi.hpp"
#include "misure/durata.hpp"
#include "platform/ascii.hpp"
#include "platform/group_write.hpp"
#include "platform/input_file.hpp"
#include "platform/interruption.hpp"
#include "platform/lists.hpp"
#include "pronuncia/formato.hpp"
#include "pronuncia/pronuncia.hpp"
#include "pronuncia/provenienza.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro_fftw.hpp"
#include "textgrid/textgrid.hpp"

namespace importazione {

namespace {

namespace fs = std::filesystem;
using suono::Tratto;
using textgrid::nomi_dei_livelli;
using textgrid::Parola;
using textgrid::trova_parole;
using textgrid::trova_vcv;
using textgrid::Vcv;

}  // namespace

// ---- Planning the utterances -------------------------------------------------

namespace {

std::int64_t campione(double secondi) {
    return std::llround(secondi * suono::frequenza_corpus);
}

constexpr std::int64_t max_campioni = pronuncia::max_campioni;

// Places the three segments in the recording and cuts it.
PronunciaCollocata colloca(const std::string& nome, const Vcv& vcv, std::int64_t totale,
                           std::int64_t margine, bool sempre_tagliata) {
    PronunciaCollocata p;
    p.nome = nome;
    const auto& segmenti = corpus::nomi_dei_segmenti;
    // Times are checked against the recording before they become samples,
    // so that no time, however large, overflows the conversion.
    const double durata = pronuncia::secondi_di(static_cast<double>(totale));
    for (std::size_t k = 0; k < 3; ++k) {
        for (const double t : {vcv[k].xmin, vcv[k].xmax}) {
            if (t < 0.0) {
                p.rifiuto = std::string("il segmento ") + segmenti[k] + " ha un tempo negativo (" +
                            textgrid::tempo_breve(t) + " s)";
                return p;
            }
            if (t > durata + 0.5 / suono::frequenza_corpus) {
                p.rifiuto = std::string("il segmento ") + segmenti[k] +
                            " finisce oltre la fine della registrazione (" +
                            textgrid::tempo_breve(t) + " s; la registrazione dura " +
                            textgrid::tempo_breve(durata) + " s)";
                return p;
            }
        }
    }
    // A time up to half a sample past the end rounds to one sample past it:
    // it is the end.
    std::array<std::int64_t, 6> b{};
    for (std::size_t k = 0; k < 3; ++k) {
        b[2 * k] = std::min(campione(vcv[k].xmin), totale);
        b[2 * k + 1] = std::min(campione(vcv[k].xmax), totale);
    }
    for (std::size_t k = 0; k < 3; ++k) {
        if (b[2 * k + 1] <= b[2 * k]) {
            p.rifiuto = std::string("il segmento ") + segmenti[k] + " e' vuoto";
            return p;
        }
    }
    if (b[1] > b[2] || b[3] > b[4]) {
        p.rifiuto = "i segmenti V1, C e V2 non sono in ordine";
        return p;
    }
    p.tagliata = sempre_tagliata || totale > max_campioni;
    p.taglio = p.tagliata ? Tratto{std::max<std::int64_t>(0, b[0] - margine),
                                   std::min(totale, b[5] + margine)}
                          : Tratto{0, totale};
    if (p.taglio.fine - p.taglio.inizio > max_campioni) {
        p.rifiuto = "piu' di 65535 campioni anche dopo il taglio (" +
                    std::to_string(p.taglio.fine - p.taglio.inizio) + ")";
        return p;
    }
    // Within the cut every boundary fits 16 bits: the cut is at most 65535
    // samples long.
    const auto rel = [&](std::int64_t x) {
        return static_cast<std::uint16_t>(x - p.taglio.inizio);
    };
    p.confini = {pronuncia::Coppia{0, rel(b[0])},
                 {rel(b[0]), rel(b[1])},
                 {rel(b[2]), rel(b[3])},
                 {rel(b[4]), rel(b[5])}};
    return p;
}

// The labels of a tier between `da` and `a` seconds, as a message shows
// them: "p, a" (empty ones left out, the first twelve).
std::string etichette_viste(const textgrid::Livello& livello, double da, double a) {
    std::vector<std::string> viste;
    for (const textgrid::Intervallo& intervallo : livello.intervalli) {
        if (intervallo.xmin >= da && intervallo.xmax <= a && !intervallo.testo.empty() &&
            viste.size() < 12) {
            viste.push_back(platform::printable(intervallo.testo));
        }
    }
    return viste.empty() ? "nessuna" : platform::join(viste, ", ");
}

// Why no V1 C V2 is found: the labels seen, and the way to name the vowels.
std::string nessun_vcv(const textgrid::TextGrid& griglia, const textgrid::Livello& livello,
                       const textgrid::Vocali& vocali, double da, double a) {
    // An interval past the grid's end is never within it: named, it is the
    // reason.
    for (const textgrid::Intervallo& intervallo : livello.intervalli) {
        if (intervallo.xmax > griglia.xmax + 1e-9) {
            return "l'intervallo '" + platform::excerpt(intervallo.testo, 24) + "' finisce a " +
                   textgrid::tempo_breve(intervallo.xmax) + " s, oltre la fine del TextGrid (" +
                   textgrid::tempo_breve(griglia.xmax) + " s)";
        }
    }
    for (const textgrid::Livello& altro : griglia.livelli) {
        if (&altro != &livello && altro.a_intervalli && trova_vcv(altro, vocali, da, a)) {
            return "etichette: " + etichette_viste(livello, da, a) + "; il livello '" + altro.nome +
                   "' ha V1 C V2: --livello " + altro.nome + " lo sceglie";
        }
    }
    return "etichette: " + etichette_viste(livello, da, a) +
           "; V1 e V2 cominciano con una vocale (--vocali LETTERE le sceglie)";
}

// What a TextGrid of another length than its recording may be. For an MP3
// read in one time, a TextGrid made in the other: --tolleranza would shift
// every boundary by the encoder's delay, so the other time is the way.
std::string durate_diverse(const Opzioni& opzioni, const Registrazione& registrazione) {
    if (platform::equal_ignoring_case(platform::extension_of(registrazione.suono), "mp3")) {
        const bool praat = opzioni.mp3 == suono::TempoMp3::praat;
        return std::string("il TextGrid e' forse fatto nell'altro tempo dell'MP3: --mp3 ") +
               (praat ? "sorgente" : "praat") + " lo legge nel tempo " +
               (praat ? "del suono da cui e' stato codificato" : "in cui lo mostra Praat") +
               " (--tolleranza sposterebbe ogni confine del ritardo del codificatore)";
    }
    return "e' il TextGrid di un'altra registrazione? (--tolleranza S accetta una differenza "
           "fino a S secondi, per un suono accorciato dopo la segmentazione)";
}

// The word tier with each word as it is said, folded as --tipi is: a type
// written on it (az^a) is its spoken word (azza).
textgrid::Livello parole_dette(const textgrid::Livello& livello) {
    textgrid::Livello dette = livello;
    for (textgrid::Intervallo& intervallo : dette.intervalli) {
        intervallo.testo = corpus::parola_di(textgrid::piega_parola(intervallo.testo));
    }
    return dette;
}

// The words of --tipi that the word tier never holds, with the words it
// holds that no type matches and how often: "asssa: nessuna parola; non
// abbinate: assa ×3". Nothing when every word of --tipi is there.
std::optional<std::string> parole_mancanti(const textgrid::Livello& parole,
                                           const std::map<std::string, std::string>& tipi) {
    std::set<std::string> trovate;
    std::map<std::string, int> non_abbinate;
    for (const textgrid::Intervallo& intervallo : parole.intervalli) {
        const std::string parola = textgrid::piega_parola(intervallo.testo);
        if (tipi.count(parola) != 0) {
            trovate.insert(parola);
        } else if (!parola.empty()) {
            ++non_abbinate[parola];
        }
    }
    std::vector<std::string> mancanti;
    for (const auto& [parola, tipo] : tipi) {
        if (trovate.count(parola) == 0) {
            mancanti.push_back(parola);
        }
    }
    if (mancanti.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> altre;
    for (const auto& [parola, quante] : non_abbinate) {
        altre.push_back(parola + " \u00d7" + std::to_string(quante));
    }
    return platform::join(mancanti, ", ") + ": nessuna parola; non abbinate: " +
           (altre.empty() ? std::string("nessuna") : platform::join(altre, ", "));
}

void pianifica_sessione(const Opzioni& opzioni, const textgrid::TextGrid& griglia,
                        const textgrid::Livello& segmenti, std::int64_t totale,
                        std::int64_t margine, Piano& piano) {
    const platform::Result<const textgrid::Livello*> livello =
        textgrid::livello_delle_parole(griglia, *opzioni.parole);
    if (!livello) {
        piano.rifiuto = livello.reason();
        return;
    }
    const textgrid::Livello detto = parole_dette(**livello);
    const textgrid::Livello* parole = &detto;
    piano.parole_mancanti = parole_mancanti(*parole, opzioni.tipi);
    std::map<std::string, int> ripetizioni;
    for (const Parola& parola : trova_parole(*parole, opzioni.tipi)) {
        const int ripetizione = ++ripetizioni[parola.tipo];
        const std::string nome =
            corpus::nome_pronuncia({parola.tipo, ripetizione, opzioni.parlante});
        if (ripetizione > corpus::ripetizioni_massime) {
            PronunciaCollocata p;
            p.nome = nome;
            p.rifiuto = "ripetizione " + std::to_string(ripetizione) + " della parola '" +
                        parola.tipo + "' da " + textgrid::tempo_breve(parola.xmin) +
                        " s: un nome ha una sola cifra di ripetizione, da 1 a 9";
            piano.pronunce.push_back(p);
            continue;
        }
        const std::optional<Vcv> vcv =
            trova_vcv(segmenti, opzioni.vocali, parola.xmin, parola.xmax);
        if (!vcv) {
            PronunciaCollocata p;
            p.nome = nome;
            p.rifiuto = "nessun V1 C V2 nella parola '" + parola.tipo + "' da " +
                        textgrid::tempo_breve(parola.xmin) + " s (" +
                        nessun_vcv(griglia, segmenti, opzioni.vocali, parola.xmin, parola.xmax) +
                        ")";
            piano.pronunce.push_back(p);
            continue;
        }
        piano.pronunce.push_back(colloca(nome, *vcv, totale, margine, true));
    }
    if (piano.pronunce.empty()) {
        piano.rifiuto = "nessuna parola di --tipi nel livello '" + parole->nome + "'";
        return;
    }
    // A word of the tier that --tipi does not list is not imported: it is
    // named with its time and counted, never skipped without a word.
    for (const textgrid::Intervallo& intervallo : parole->intervalli) {
        const std::string parola = textgrid::piega_parola(intervallo.testo);
        if (!parola.empty() && opzioni.tipi.count(parola) == 0) {
            PronunciaCollocata p;
            p.nome = platform::printable(parola);
            p.rifiuto = "la parola '" + p.nome + "' da " + textgrid::tempo_breve(intervallo.xmin) +
                        " s non e' in --tipi: non importata (aggiungila a --tipi per importarla)";
            piano.pronunce.push_back(p);
        }
    }
}

}  // namespace

Piano pianifica(const Opzioni& opzioni, const Registrazione& registrazione) {
    const platform::Result<std::string> byte = platform::read_whole_file(registrazione.textgrid);
    if (!byte) {
        Piano piano;
        piano.registrazione = registrazione;
        piano.rifiuto = "TextGrid " + registrazione.textgrid + " non leggibile: " + byte.reason();
        return piano;
    }
    return pianifica(opzioni, registrazione, *byte,
                     suono::leggi_info(registrazione.suono, opzioni.mp3));
}

Piano pianifica(const Opzioni& opzioni, const Registrazione& registrazione,
                std::string_view byte_textgrid, const platform::Result<suono::Info>& info) {
    Piano piano;
    piano.registrazione = registrazione;
    const platform::Result<textgrid::TextGrid> lettura = textgrid::leggi_textgrid(byte_textgrid);
    if (!lettura) {
        piano.rifiuto = "TextGrid " + registrazione.textgrid + ", " + lettura.reason();
        return piano;
    }
    const textgrid::TextGrid& griglia = *lettura;
    const platform::Result<const textgrid::Livello*> trovato =
        textgrid::livello_segmenti(griglia, opzioni.livello);
    if (!trovato) {
        piano.rifiuto = trovato.reason();
        return piano;
    }
    const textgrid::Livello* segmenti = *trovato;
    piano.livello = segmenti->nome;
    if (!info) {
        piano.rifiuto = info.reason();
        return piano;
    }
    if (opzioni.canale > info->canali) {
        piano.rifiuto = "non c'e' il canale " + std::to_string(opzioni.canale);
        return piano;
    }
    const double durata = static_cast<double>(info->frame) / info->frequenza;
    if (info->troncato && griglia.xmax > durata + opzioni.tolleranza + 1e-9) {
        piano.rifiuto =
            "il file sonoro e' troncato: la sua intestazione promette piu' audio di "
            "quello che contiene, e ne restano " +
            textgrid::tempo_breve(durata) + " s dei " + textgrid::tempo_breve(griglia.xmax) +
            " s del TextGrid; ricopia la registrazione intera";
        return piano;
    }
    piano.frequenza = info->frequenza;
    if (info->frequenza < pronuncia::frequenza_piena) {
        piano.avvisi.push_back(pronuncia::nota_frequenza(info->frequenza));
    }
    if (info->troncato) {
        piano.avvisi.push_back(suono::nota_troncato(durata));
    }
    if (std::fabs(griglia.xmax - durata) > opzioni.tolleranza + 1e-9) {
        piano.rifiuto = "il TextGrid dura " + textgrid::tempo_breve(griglia.xmax) +
                        " s, la registrazione " + textgrid::tempo_breve(durata) +
                        " s: " + durate_diverse(opzioni, registrazione);
        return piano;
    }
    const std::int64_t totale = suono::campioni_corpus(*info);
    const std::int64_t margine = campione(opzioni.margine);
    if (opzioni.parole) {
        pianifica_sessione(opzioni, griglia, *segmenti, totale, margine, piano);
        return piano;
    }
    const std::string nome = platform::stem_of(fs::path(registrazione.suono).filename().string());
    if (!corpus::nome_utilizzabile(nome)) {
        piano.rifiuto = corpus::nome_non_utilizzabile(nome);
        return piano;
    }
    if (const std::optional<std::string> cifre = corpus::ripetizione_fuori_misura(nome)) {
        piano.rifiuto = "il nome '" + nome + "' ha la ripetizione " + *cifre +
                        ": un nome ha una sola cifra di ripetizione, da 1 a 9, e durate non "
                        "leggerebbe questo; rinomina la registrazione";
        return piano;
    }
    const std::optional<corpus::NomePronuncia> parti = corpus::nome_di_registrazione(nome);
    if (const std::optional<std::string> inteso = corpus::nome_inteso(nome); !parti && inteso) {
        piano.rifiuto = "il nome '" + nome +
                        "' non e' uno che durate costruisce: la pronuncia "
                        "e' " +
                        *inteso + "; rinomina la registrazione e il suo TextGrid " +
                        corpus::parola_di(*inteso) + " o " + *inteso;
        return piano;
    }
    const std::optional<Vcv> vcv = trova_vcv(*segmenti, opzioni.vocali, griglia.xmin, griglia.xmax);
    if (!vcv) {
        piano.rifiuto = "nessun V1 C V2 nel livello '" + segmenti->nome + "' (" +
                        nessun_vcv(griglia, *segmenti, opzioni.vocali, griglia.xmin, griglia.xmax) +
                        ")";
        return piano;
    }
    if (const std::optional<Vcv> seconda =
            trova_vcv(*segmenti, opzioni.vocali, (*vcv)[2].xmin, griglia.xmax)) {
        piano.rifiuto = "il livello '" + segmenti->nome +
                        "' ha piu' di una sequenza V1 C V2 (la seconda da " +
                        textgrid::tempo_breve((*seconda)[0].xmin) +
                        " s): una sessione si importa con --parole LIVELLO --parlante XX --tipi "
                        "... (livelli del TextGrid: " +
                        nomi_dei_livelli(griglia) + ")";
        return piano;
    }
    // A name that reads as a study utterance is written as durate builds
    // it: the type in small letters, the affricate as z^ (AZZA1AN gives
    // az^a1AN). Any other name is kept as it is.
    piano.pronunce.push_back(
        colloca(parti ? corpus::nome_pronuncia(*parti) : nome, *vcv, totale, margine, false));
    return piano;
}

namespace {

// What the output directory holds of an utterance's files.
enum class Presenza {
    nessuno,     // none of them
    incompleta,  // the signal or spectrum file under the name the import writes, no label
                 // file: an import stopped half way, since it writes the label file last
    presente,    // anything else, in any letter case
};

// A heading line: where the utterance came from. Control bytes of a name
// become '?', so the heading stays one line.
std::string intestazione(const char* blocco, const Piano& piano, const PronunciaCollocata& p) {
    return pronuncia::intestazione(
        blocco, {fs::path(piano.registrazione.suono).filename().string(), piano.livello,
                 pronuncia::secondi_di(static_cast<double>(p.taglio.inizio)),
                 piano.frequenza < pronuncia::frequenza_piena ? std::optional<int>(piano.frequenza)
                                                              : std::nullopt});
}

// The label file an import writes for `p`.
std::string etichetta_di(const Piano& piano, const PronunciaCollocata& p) {
    return pronuncia::file_etichetta(intestazione("Frame", piano, p),
                                     intestazione("Campioni", piano, p), p.confini);
}

// Why an utterance whose files are there is not written.
std::string esistono_diversi(const std::string& nome) {
    return "i file di " + nome +
           " esistono gia' e non sono quelli che questa importazione scriverebbe "
           "(--sovrascrivi li sostituisce)";
}

// The name an utterance has in `uscita`: that of its label file there, in
// whatever letter case; `nome` when it has none.
std::string nome_nella_cartella(const platform::Directory& uscita, const std::string& nome) {
    const platform::Entry* voce = uscita.resolve_entry(nome + corpus::estensione_etichette);
    return voce != nullptr ? corpus::base_di(voce->name) : nome;
}

Presenza presenza(const platform::Directory& uscita, const std::string& nome) {
    if (!uscita.variants(nome + corpus::estensione_etichette).empty()) {
        return Presenza::presente;
    }
    bool qualcuno = false;
    for (const char* ext : {corpus::estensione_segnale, corpus::estensione_spettro}) {
        for (const platform::Entry* voce : uscita.variants(nome + ext)) {
            if (voce->name != nome + ext) {
                return Presenza::presente;
            }
            qualcuno = true;
        }
    }
    return qualcuno ? Presenza::incompleta : Presenza::nessuno;
}

}  // namespace

namespace {

// The speakers the output directory knows, as it writes them: those of its
// design file, then those of its utterances, in byte order of the names.
std::vector<std::string> parlanti_noti(const platform::Directory& uscita) {
    const auto dal_file = corpus::leggi_file_disegno(uscita);
    std::vector<std::string> noti =
        dal_file && dal_file->parlanti ? *dal_file->parlanti : std::vector<std::string>{};
    for (const platform::Entry& voce : uscita.entries()) {
        const auto parti = corpus::file_di_pronuncia(voce.name)
                               ? corpus::scomponi_nome(corpus::base_di(voce.name))
                               : std::nullopt;
        if (parti && corpus::parlante_tra(noti, parti->parlante) == nullptr) {
            noti.push_back(parti->parlante);
        }
    }
    return noti;
}

}  // namespace

std::vector<std::string> unifica_parlanti(const platform::Directory& uscita,
                                          std::vector<Piano>& piani) {
    std::vector<std::string> noti = parlanti_noti(uscita);
    const std::size_t della_cartella = noti.size();
    std::vector<std::string> note;
    std::set<std::string> detti;
    for (Piano& piano : piani) {
        for (PronunciaCollocata& p : piano.pronunce) {
            std::optional<corpus::NomePronuncia> parti =
                !p.rifiuto ? corpus::scomponi_nome(p.nome) : std::nullopt;
            if (!parti) {
                continue;
            }
            const std::string* scritto = corpus::parlante_tra(noti, parti->parlante);
            if (scritto == nullptr) {
                noti.push_back(parti->parlante);
                continue;
            }
            if (*scritto != parti->parlante && detti.insert(parti->parlante).second) {
                const bool gia_nella_cartella =
                    static_cast<std::size_t>(scritto - noti.data()) < della_cartella;
                note.push_back("il parlante " + parti->parlante + " si scrive " + *scritto +
                               (gia_nella_cartella
                                    ? ", come nel disegno e nelle pronunce di " + uscita.path()
                                    : std::string(", come in una registrazione prima")) +
                               ": un codice e' lo stesso in maiuscole e minuscole");
            }
            parti->parlante = *scritto;
            p.nome = corpus::nome_pronuncia(*parti);
        }
    }
    return note;
}

// Refuses the utterances that would replace existing files (without
// --sovrascrivi) or that an earlier recording of this run already names. An
// utterance that an import stopped half way left without its label file is
// made again.
void controlla_nomi(const Opzioni& opzioni, const platform::Directory& uscita,
                    std::vector<Piano>& piani) {
    std::map<std::string, std::string> usati;
    for (Piano& piano : piani) {
        for (PronunciaCollocata& p : piano.pronunce) {
            if (p.rifiuto) {
                continue;
            }
            // An utterance there in another letter case (APPA1BK of an older
            // import) keeps its spelling: it is compared, or replaced, under
            // its own name, never written again beside itself.
            p.nome = nome_nella_cartella(uscita, p.nome);
            const auto [prima, nuovo] = usati.emplace(p.nome, piano.registrazione.suono);
            if (!nuovo) {
                p.rifiuto = "il nome " + p.nome + " e' gia' dato da " + prima->second;
                continue;
            }
            const Presenza c_e = presenza(uscita, p.nome);
            p.incompleta = c_e == Presenza::incompleta;
            // Files that hold what this import would write are done
            // already (a rerun after an interruption): their label file is
            // compared here, the signal and spectrum once they are made.
            if (!opzioni.sovrascrivi && c_e == Presenza::presente) {
                if (pronuncia::file_uguale(uscita, p.nome + corpus::estensione_etichette,
                                           etichetta_di(piano, p))) {
                    p.presente = true;
                } else {
                    p.rifiuto = esistono_diversi(p.nome);
                }
            }
        }
    }
}

// ---- Making the utterances ---------------------------------------------------

namespace {

std::string riga_scritta(const PronunciaCollocata& p, const suono::Estratto& estratto) {
    char testo[160];
    const auto durata = [&](std::size_t k) {
        return static_cast<double>(misure::durata_segmento(p.confini[k].inizio, p.confini[k].fine));
    };
    std::snprintf(testo, sizeof testo, "%s\tV1 %.1f ms\tC %.1f ms\tV2 %.1f ms", p.nome.c_str(),
                  durata(1), durata(2), durata(3));
    std::string riga = testo;
    if (p.tagliata) {
        riga +=
            "\ttagliata da " +
            textgrid::scrivi_tempo(pronuncia::secondi_di(static_cast<double>(p.taglio.inizio))) +
            " s";
    }
    if (p.incompleta) {
        riga += "\trifatta: ne mancava qualche file";
    }
    if (const std::size_t al_fondo = pronuncia::campioni_al_fondo_scala(estratto.campioni);
        al_fondo > 0) {
        riga +=
            "\t" + std::to_string(al_fondo) + " campioni " + std::string(pronuncia::al_fondo_scala);
    }
    if (const std::optional<std::string> canali = suono::nota_canali(estratto.canali)) {
        riga += "\t" + *canali;
    }
    return riga;
}

}  // namespace

EsitoDelPiano esegui_piano(const Opzioni& opzioni, const platform::Directory& uscita,
                           const Piano& piano) {
    EsitoDelPiano esito;
    std::vector<std::size_t> da_fare;
    std::vector<Tratto> tratti;
    for (std::size_t k = 0; k < piano.pronunce.size(); ++k) {
        if (!piano.pronunce[k].rifiuto) {
            da_fare.push_back(k);
            tratti.push_back(piano.pronunce[k].taglio);
        }
    }
    std::vector<std::string> risultati(piano.pronunce.size());
    std::vector<RigaDelRapporto::Stato> stati(piano.pronunce.size(),
                                              RigaDelRapporto::Stato::rifiutata);
    for (std::size_t k = 0; k < piano.pronunce.size(); ++k) {
        risultati[k] = piano.pronunce[k].rifiuto.value_or("");
    }
    if (!tratti.empty()) {
        const platform::Status letto = suono::estrai(
            piano.registrazione.suono, opzioni.canale, opzioni.mp3, suono::Precisione::corpus,
            tratti, [&](std::size_t i, suono::Estratto&& estratto) {
                const PronunciaCollocata& p = piano.pronunce[da_fare[i]];
                if (platform::interrupted()) {
                    stati[da_fare[i]] = RigaDelRapporto::Stato::saltata;
                    return;
                }
                const std::string etichetta = etichetta_di(piano, p);
                const std::string segnale = pronuncia::file_segnale(estratto.campioni);
                const std::string spettro = pronuncia::file_spettro(estratto.campioni);
                if (p.presente) {
                    const bool uguale =
                        pronuncia::pronuncia_uguale(uscita, p.nome, etichetta, segnale, spettro);
                    stati[da_fare[i]] =
                        uguale ? RigaDelRapporto::Stato::uguale : RigaDelRapporto::Stato::rifiutata;
                    risultati[da_fare[i]] = uguale ? "" : esistono_diversi(p.nome);
                    return;
                }
                const platform::Status fatto = pronuncia::scrivi_pronuncia(
                    opzioni.uscita, p.nome, etichetta, segnale, spettro);
                stati[da_fare[i]] =
                    fatto ? RigaDelRapporto::Stato::scritta : RigaDelRapporto::Stato::rifiutata;
                risultati[da_fare[i]] = fatto ? riga_scritta(p, estratto) : fatto.reason();
            });
        for (std::size_t k : da_fare) {
            if (stati[k] == RigaDelRapporto::Stato::rifiutata && risultati[k].empty()) {
                risultati[k] = letto.reason();
            }
        }
    }
    for (std::size_t k = 0; k < piano.pronunce.size(); ++k) {
        esito.righe.push_back(RigaDelRapporto{stati[k], risultati[k]});
    }
    return esito;
}

// ---- The design file ------------------------------------------------------------

namespace {

// The utterance names of `cartella`'s label files whose names durate
// builds, each once whatever its letter case, in byte order.
std::vector<corpus::NomePronuncia> pronunce_della_cartella(const platform::Directory& cartella) {
    std::vector<corpus::NomePronuncia> pronunce;
    std::set<std::string> viste;
    for (const platform::Entry& voce : cartella.entries()) {
        const std::string nome = corpus::base_di(voce.name);
        const auto parti = platform::equal_ignoring_case(platform::extension_of(voce.name), "KEY")
                               ? corpus::scomponi_nome(nome)
                               : std::nullopt;
        if (parti && viste.insert(platform::to_lower_ascii(nome)).second) {
            pronunce.push_back(*parti);
        }
    }
    return pronunce;
}

// How many utterances of the design `parlante` has among `pronunce`, and
// how many the design has for each speaker: every type present, every
// repetition.
NuovoParlante nuovo_parlante(const std::string& parlante,
                             const std::vector<corpus::NomePronuncia>& pronunce,
                             const corpus::Disegno& disegno) {
    std::set<std::string> tipi;
    NuovoParlante nuovo{parlante, 0, 0};
    for (const corpus::NomePronuncia& p : pronunce) {
        if (p.ripetizione <= disegno.ripetizioni &&
            corpus::parlante_tra(disegno.parlanti, p.parlante) != nullptr) {
            tipi.insert(p.tipo);
            nuovo.pronunce += platform::equal_ignoring_case(p.parlante, parlante) ? 1 : 0;
        }
    }
    nuovo.del_disegno = tipi.size() * static_cast<std::size_t>(disegno.ripetizioni);
    return nuovo;
}

}  // namespace

platform::Result<std::optional<DisegnoScritto>> aggiorna_file_disegno(
    const std::string& uscita, const std::vector<std::string>& importate) {
    using Risultato = platform::Result<std::optional<DisegnoScritto>>;
    std::vector<std::string> parlanti;
    int ripetizione_massima = 0;
    for (const std::string& nome : importate) {
        if (const auto parti = corpus::scomponi_nome(nome)) {
            parlanti.push_back(parti->parlante);
            ripetizione_massima = std::max(ripetizione_massima, parti->ripetizione);
        }
    }
    if (parlanti.empty()) {
        return std::optional<DisegnoScritto>();
    }
    const auto cartella = platform::Directory::read(uscita);
    const auto testo =
        cartella ? corpus::testo_file_disegno(*cartella)
                 : platform::Result<std::optional<std::string>>::failure(cartella.reason());
    const auto prima = testo ? corpus::leggi_file_disegno(*cartella)
                             : platform::Result<corpus::OpzioniDisegno>::failure(testo.reason());
    if (!prima) {
        return Risultato::failure(prima.reason() + ": il disegno non e' aggiornato");
    }
    // Without a design file (a first import, or one killed before it wrote
    // the file) every utterance of the directory is in the design, those of
    // this run first, so that the run that finishes an interrupted one gives
    // the same file. A file there says which speakers the study has: a
    // speaker taken out of it by hand stays out until a recording of it is
    // imported again.
    const std::vector<corpus::NomePronuncia> pronunce = pronunce_della_cartella(*cartella);
    if (!*testo) {
        for (const corpus::NomePronuncia& p : pronunce) {
            parlanti.push_back(p.parlante);
            ripetizione_massima = std::max(ripetizione_massima, p.ripetizione);
        }
    }
    DisegnoScritto scritto;
    scritto.disegno = corpus::aggiorna_disegno(*prima, parlanti, ripetizione_massima);
    const std::string nome = cartella->resolve(corpus::nome_file_disegno);
    if (const auto fatto =
            platform::write_group(uscita, {{nome, corpus::testo_disegno(scritto.disegno, *testo)}});
        !fatto) {
        return Risultato::failure(fatto.reason());
    }
    scritto.percorso = cartella->path_of(nome);
    // A speaker the design file did not name is new; none is new when there
    // was no design file.
    if (prima->parlanti) {
        for (const std::string& p : scritto.disegno.parlanti) {
            if (corpus::parlante_tra(*prima->parlanti, p) == nullptr) {
                scritto.nuovi.push_back(nuovo_parlante(p, pronunce, scritto.disegno));
            }
        }
    }
    return std::optional(std::move(scritto));
}

}  // namespace importazione

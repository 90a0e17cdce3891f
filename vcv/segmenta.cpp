#include "vcv/segmenta.hpp"

#include "corpus/segmenti.hpp"
#include "importazione/registrazioni.hpp"
#include "vcv/comando.hpp"
#include "vcv/comando_registrazioni.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

#include "corpus/nomi.hpp"
#include "corpus/tipi.hpp"
#include "platform/ascii.hpp"
#include "platform/cli.hpp"
#include "platform/directory.hpp"
#include "platform/group_write.hpp"
#include "platform/in_order.hpp"
#include "platform/interruption.hpp"
#include "platform/lists.hpp"
#include "platform/report.hpp"
#include "pronuncia/pronuncia.hpp"
#include "pronuncia/segnale.hpp"
#include "segmentazione/eco.hpp"
#include "segmentazione/segmentazione.hpp"
#include "textgrid/textgrid.hpp"

namespace vcv {

namespace {

const platform::Help aiuto_segmenta = {
    "[opzioni] SUONO|CARTELLA...",
    "Trova V1, C e V2 in registrazioni di parole VCV e scrive per ognuna\n"
    "NOME.TextGrid: il livello VCV (V1, C e V2 fra intervalli vuoti), che vcv\n"
    "importa legge cosi' com'e', e il livello di punti dubbi, un punto per ogni\n"
    "confine incerto piu' di --dubbio ms, con la stima dell'errore (\"\u00b114 ms\"),\n"
    "e per ogni confine di una parola improbabile per il suo tipo (V1 di 16 ms).\n"
    "Il tipo viene dal nome del file, come lo costruisce durate (appa1BK.wav).\n"
    "Stampa una riga per parola, con i quattro confini (s), quanti sono da\n"
    "rivedere, perche' la parola e' improbabile e, se ce ne sono, quanti campioni\n"
    "sono al fondo scala. Prima ascolta alcune parole di ogni parlante: in una\n"
    "stanza che riverbera le sue parole sono segmentate senza la coda dell'eco,\n"
    "con i loro punti, e la loro riga dice perche'. Alla fine confronta le\n"
    "parole di ogni parlante: una geminata non piu' lunga della sua scempia ha\n"
    "i suoi punti e una riga che dice perche'.\n",
    con_le_registrazioni(
        {{"--tipo", "TIPO",
          "il tipo di ogni registrazione (o la sua parola: az^a o azza), invece di quello del nome",
          ""},
         {"--tipi", "T1,T2,...",
          "sessione: le parole della registrazione nell'ordine in cui sono dette (tipi o parole: "
          "az^a o azza); il TextGrid ha anche il livello parole, che vcv importa --parole legge",
          ""},
         {"--dubbio", "MS", "segna i confini piu' incerti di MS millisecondi (predefinito 10)",
          ""}},
        "legge un MP3 nel tempo di Praat (praat) o del suono d'origine (sorgente), come vcv "
        "importa",
        "TextGrid"),
    {"tutto segmentato", "qualcosa non segmentato", ""}};

namespace fs = std::filesystem;

std::string base(const std::string& percorso) {
    return fs::path(percorso).stem().string();
}

// The sound files without a second one of the same base name, in any
// letter case: both would write one TextGrid. The second is refused before
// any work, with the first's name.
std::vector<std::string> un_suono_per_nome(
    const std::vector<std::string>& suoni,
    std::vector<std::pair<std::string, std::string>>& rifiutati) {
    std::map<std::string, std::string> primi;  // base name in small letters -> its sound file
    std::vector<std::string> tenuti;
    for (const std::string& suono : suoni) {
        const auto [primo, nuovo] = primi.emplace(platform::to_lower_ascii(base(suono)), suono);
        if (nuovo) {
            tenuti.push_back(suono);
        } else {
            rifiutati.emplace_back(suono, "ha lo stesso nome di " + primo->second + " (" +
                                              base(suono) +
                                              ".TextGrid): non segmentato; dagli un nome suo");
        }
    }
    return tenuti;
}

// What became of one recording.
// A recording segmented in this run, kept for the checks across the words
// of one speaker.
struct Segmentata {
    std::string nome;      // the recording's base name
    std::string uscita;    // its TextGrid
    std::string parlante;  // the speaker of the name, or the recording of a session
    bool sessione = false;
    double durata = 0.0;  // s
    std::vector<corpus::Tipo> tipi;
    std::vector<segmentazione::ParolaSegmentata> parole;
    // A TextGrid of its name was there (without --sovrascrivi): nothing was
    // written, and it is compared once the run's checks are done.
    std::optional<std::string> presente;  // that TextGrid's name in the output directory
    std::string scritto;                  // the TextGrid as the recording alone gives it
    std::string riga;                     // its report line
    std::size_t dubbi = 0;                // the points of that line
    std::vector<std::string> controlli;   // the lines of the checks across the run
};

// A recording segmented (`fatta`, with its report line and doubts), or
// refused (`motivo`), or neither when an interruption came before it.
struct EsitoDellaRegistrazione {
    std::string riga;
    std::optional<std::string> motivo;
    std::size_t dubbi = 0;
    std::optional<Segmentata> fatta;
};

// A recording not segmented, and why.
EsitoDellaRegistrazione rifiutata(std::string motivo) {
    return EsitoDellaRegistrazione{"", std::move(motivo), 0, std::nullopt};
}

// The types of a recording's words: the list of --tipi, or the one of
// --tipo or of the file's name; nothing when the name is no study name.
std::optional<std::vector<corpus::Tipo>> tipi_di(const OpzioniSegmenta& opzioni,
                                                 const std::string& nome) {
    if (!opzioni.tipi.empty()) {
        return opzioni.tipi;
    }
    if (opzioni.tipo) {
        return std::vector<corpus::Tipo>{*opzioni.tipo};
    }
    const std::optional<corpus::Tipo> tipo = corpus::tipo_della_registrazione(nome);
    return tipo ? std::optional(std::vector<corpus::Tipo>{*tipo}) : std::nullopt;
}

// A boundary gets a point when its error is over --dubbio, or when its
// word's segmentation is unlikely there, whatever the error.
bool da_rivedere(const segmentazione::Confine& confine, double dubbio_s) {
    return confine.incertezza > dubbio_s || confine.implausibile;
}

// The TextGrid of the words' boundaries over a recording of `durata`
// seconds: V1, C and V2 of every word, their doubtful boundaries, and for a
// session the words, in the layout vcv importa --parole reads.
textgrid::TextGrid griglia_di(const std::vector<segmentazione::ParolaSegmentata>& parole,
                              const std::vector<corpus::Tipo>& tipi, bool sessione, double durata,
                              double dubbio_s) {
    textgrid::TextGrid griglia;
    griglia.xmax = durata;
    textgrid::Livello vcv{corpus::livello_dei_segmenti, true, {}, {}};
    textgrid::Livello parola{corpus::livello_delle_parole, true, {}, {}};
    textgrid::Livello punti{"dubbi", false, {}, {}};
    for (std::size_t k = 0; k < parole.size(); ++k) {
        // The 10 kHz signal can outlast the file's own length by less than a
        // sample: no boundary goes past the grid.
        segmentazione::ConfiniTrovati c = parole[k].confini;
        for (segmentazione::Confine& confine : c) {
            confine.tempo = std::min(confine.tempo, durata);
        }
        for (std::size_t s = 0; s < 3; ++s) {
            textgrid::aggiungi_intervallo(vcv, c[s].tempo, c[s + 1].tempo,
                                          corpus::nomi_dei_segmenti[s]);
        }
        textgrid::aggiungi_intervallo(parola, c[0].tempo, c[3].tempo,
                                      corpus::parola_di(tipi[k].nome));
        for (const segmentazione::Confine& confine : c) {
            if (da_rivedere(confine, dubbio_s)) {
                punti.punti.push_back(
                    {confine.tempo,
                     "\u00b1" +
                         std::to_string(static_cast<int>(std::lround(confine.incertezza * 1000))) +
                         " ms"});
            }
        }
    }
    textgrid::aggiungi_intervallo(vcv, durata, durata, "");
    textgrid::aggiungi_intervallo(parola, durata, durata, "");
    // The segment tier is the last interval tier, the one vcv importa takes
    // when no tier is named.
    griglia.livelli = sessione ? std::vector<textgrid::Livello>{parola, vcv, punti}
                               : std::vector<textgrid::Livello>{vcv, punti};
    return griglia;
}

// The boundaries of the recording's words: its one word, or, with --tipi,
// every word of the session.
platform::Result<std::vector<segmentazione::ParolaSegmentata>> confini_di(
    std::span<const std::int16_t> campioni, const std::vector<corpus::Tipo>& tipi, bool sessione) {
    using Risultato = platform::Result<std::vector<segmentazione::ParolaSegmentata>>;
    if (sessione) {
        return segmentazione::segmenta_sessione(campioni, tipi);
    }
    const platform::Result<segmentazione::ParolaSegmentata> una =
        segmentazione::segmenta(campioni, tipi[0]);
    return una ? Risultato(std::vector<segmentazione::ParolaSegmentata>{*una})
               : Risultato::failure(una.reason());
}

// How many of a word's boundaries get a point.
std::size_t punti_di(const segmentazione::ParolaSegmentata& parola, double dubbio_s) {
    return static_cast<std::size_t>(
        std::count_if(parola.confini.begin(), parola.confini.end(),
                      [&](const auto& confine) { return da_rivedere(confine, dubbio_s); }));
}

// The report line of one word: its name (and type, in a session), its
// four boundaries, how many of them to review and why its segmentation is
// unlikely, when it is.
std::string riga_di(const std::string& nome, const std::string* tipo,
                    const segmentazione::ParolaSegmentata& parola, double dubbio_s,
                    std::size_t& dubbi) {
    const segmentazione::ConfiniTrovati& c = parola.confini;
    char riga[256];
    std::snprintf(riga, sizeof riga, "%s%s%s\t%.4f\t%.4f\t%.4f\t%.4f s", nome.c_str(),
                  tipo != nullptr ? "\t" : "", tipo != nullptr ? tipo->c_str() : "", c[0].tempo,
                  c[1].tempo, c[2].tempo, c[3].tempo);
    const std::size_t quanti = punti_di(parola, dubbio_s);
    dubbi += quanti;
    std::string testo = std::string(riga) + "\t" + std::to_string(quanti) + " da rivedere";
    if (!parola.note.empty()) {
        testo += "\t" + platform::join(parola.note, "; ");
    }
    return testo;
}

// A sound file's samples as the segmentation reads them (10 kHz, the
// channels --canale takes), with what the file says of itself.
struct Letto {
    // cppcheck-suppress unusedStructMember ; read through platform::Result
    suono::Info info;
    std::vector<std::int16_t> campioni;
    suono::Canali canali;
};

platform::Result<Letto> leggi_campioni(const OpzioniSegmenta& opzioni, const std::string& suono) {
    using Risultato = platform::Result<Letto>;
    const platform::Result<suono::Info> info = suono::leggi_info(suono, opzioni.mp3);
    if (!info) {
        return Risultato::failure(info.reason());
    }
    Letto letto{*info, {}, {}};
    const platform::Status estratto = suono::estrai(
        suono, opzioni.canale, opzioni.mp3, suono::Precisione::analisi,
        {suono::Tratto{0, suono::campioni_corpus(*info)}}, [&](std::size_t, suono::Estratto&& e) {
            letto.campioni = std::move(e.campioni);
            letto.canali = e.canali;
        });
    return estratto ? Risultato(std::move(letto)) : Risultato::failure(estratto.reason());
}

// The speaker whose room a recording shares: the speaker of its name, or
// the session itself ("" for a name without one).
std::string parlante_di(const OpzioniSegmenta& opzioni, const std::string& nome) {
    if (!opzioni.tipi.empty()) {
        return nome;
    }
    const std::optional<corpus::NomePronuncia> parti = corpus::nome_di_registrazione(nome);
    return parti ? parti->parlante : "";
}

// The note that says why a word of a room that echoes has its points, and
// whether it was segmented without the echo's tail (`perche_no`: why not,
// when it was not).
std::string nota_dell_eco(bool sessione, const std::string& parlante,
                          const segmentazione::Stanza& stanza,
                          const std::optional<std::string>& perche_no) {
    const std::string di_chi = sessione           ? "questa sessione"
                               : parlante.empty() ? "queste registrazioni senza parlante"
                                                  : parlante;
    char caduta[64];
    std::snprintf(caduta, sizeof caduta, "%.0f ms al piu' presto, mediana di %zu",
                  stanza.mediana_ms, stanza.parole);
    return "l'eco della stanza allunga ogni suono (le parole di " + di_chi +
           (stanza.con_chiusura ? " con un'occlusiva o un'affricata" : "") +
           " cadono di 20 dB in " + caduta + "): " +
           (perche_no ? "senza la coda dell'eco non si segmenta (" + *perche_no +
                            "), restano i confini con l'eco"
                      : std::string("segmentata senza la coda dell'eco")) +
           "; controlla V1/C, C/V2 e la fine";
}

// One recording segmented, nothing written yet. In a room that echoes
// (`stanza`), from its samples without the echo's tail; where that segments
// nothing, `prima` (its words as read with the echo, when they are known)
// or its samples as they are. Its V1's start, where the sound begins, is
// not drawn out by an echo, but V1/C, C/V2 and V2's end then get points
// whatever --dubbio: the tail taken out is the room's guessed, not
// measured. A note in each word's line says why.
EsitoDellaRegistrazione segmenta_uno(const OpzioniSegmenta& opzioni,
                                     const platform::Directory& uscite, const std::string& suono,
                                     const segmentazione::Stanza* stanza,
                                     const std::vector<segmentazione::ParolaSegmentata>* prima) {
    const std::string nome = base(suono);
    if (!corpus::nome_utilizzabile(nome)) {
        return rifiutata(corpus::nome_non_utilizzabile(nome));
    }
    const std::optional<std::vector<corpus::Tipo>> tipi = tipi_di(opzioni, nome);
    if (!tipi) {
        const std::optional<std::string> inteso = corpus::nome_inteso(nome);
        return rifiutata(
            "'" + nome + "' non e' un nome che durate costruisce (tipo, ripetizione, parlante)" +
            (inteso ? ": la pronuncia e' " + *inteso + "; rinomina la registrazione " +
                          corpus::parola_di(*inteso) + " o " + *inteso
                    : std::string(": una sessione di piu' parole vuole le sue parole con "
                                  "--tipi T1,T2,...; una parola sola, il suo tipo con --tipo")));
    }
    // A TextGrid of the same name in another letter case is the same
    // utterance's: it exists, and --sovrascrivi replaces it under its name.
    // Without --sovrascrivi one that is there is compared with what this run
    // makes, once the run's checks are done: nothing is written.
    const std::string nome_griglia = nome + ".TextGrid";
    const std::string uscita = uscite.path_of(uscite.resolve(nome_griglia));
    const platform::Entry* esistente = uscite.resolve_entry(nome_griglia);
    const std::optional<std::string> presente = !opzioni.sovrascrivi && esistente != nullptr
                                                    ? std::optional(esistente->name)
                                                    : std::nullopt;
    const platform::Result<Letto> letto = leggi_campioni(opzioni, suono);
    if (!letto) {
        return rifiutata(letto.reason());
    }
    const suono::Info& info = letto->info;
    const std::vector<std::int16_t>& campioni = letto->campioni;
    const bool sessione = !opzioni.tipi.empty();
    const double durata = static_cast<double>(info.frame) / info.frequenza;
    using Parole = platform::Result<std::vector<segmentazione::ParolaSegmentata>>;
    std::optional<std::string> perche_no;
    const Parole parole = [&]() -> Parole {
        if (stanza == nullptr) {
            return confini_di(campioni, *tipi, sessione);
        }
        Parole senza_eco =
            confini_di(segmentazione::senza_coda_dell_eco(campioni, *stanza), *tipi, sessione);
        if (senza_eco) {
            return senza_eco;
        }
        perche_no = senza_eco.reason();
        return prima != nullptr ? Parole(*prima) : confini_di(campioni, *tipi, sessione);
    }();
    if (!parole) {
        // A file cut short may be why.
        return rifiutata(parole.reason() +
                         (info.troncato ? "; " + suono::nota_troncato(durata) : ""));
    }
    std::vector<segmentazione::ParolaSegmentata> segmentate = *parole;
    const std::string parlante = parlante_di(opzioni, nome);
    EsitoDellaRegistrazione esito;
    if (stanza != nullptr) {
        for (segmentazione::ParolaSegmentata& parola : segmentate) {
            for (const std::size_t j : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
                parola.confini[j].implausibile = true;
            }
            parola.note.insert(parola.note.begin(),
                               nota_dell_eco(sessione, parlante, *stanza, perche_no));
        }
    }
    for (std::size_t k = 0; k < segmentate.size(); ++k) {
        esito.riga +=
            (k == 0 ? "" : "\n") + riga_di(nome, sessione ? &(*tipi)[k].nome : nullptr,
                                           segmentate[k], opzioni.dubbio_ms / 1000.0, esito.dubbi);
    }
    // A clipped recording is segmented all the same; its boundaries near
    // the clipped stretches deserve a look.
    if (const std::size_t saturati = pronuncia::campioni_al_fondo_scala(campioni); saturati > 0) {
        esito.riga += "\t" + std::to_string(saturati) + " campioni " +
                      std::string(pronuncia::al_fondo_scala) + ": la registrazione e' saturata";
    }
    if (const std::optional<std::string> nota = suono::nota_canali(letto->canali)) {
        esito.riga += "\t" + *nota;
    }
    if (info.troncato) {
        esito.riga += "\t" + suono::nota_troncato(durata);
    }
    const std::string testo = textgrid::scrivi_textgrid(
        griglia_di(segmentate, *tipi, sessione, durata, opzioni.dubbio_ms / 1000.0));
    esito.fatta =
        Segmentata{nome,     uscita, parlante,   sessione,    durata, *tipi, std::move(segmentate),
                   presente, testo,  esito.riga, esito.dubbi, {}};
    return esito;
}

// A recording segmented, its TextGrid written (unless one was there), or
// refused when that cannot be written.
EsitoDellaRegistrazione scritta(EsitoDellaRegistrazione esito) {
    if (esito.fatta && !esito.fatta->presente) {
        if (const platform::Status scritto =
                platform::write_file(esito.fatta->uscita, esito.fatta->scritto);
            !scritto) {
            return rifiutata(scritto.reason());
        }
    }
    return esito;
}

// The median of `valori`, not empty.
double mediana_di(std::vector<double> valori) {
    std::sort(valori.begin(), valori.end());
    const std::size_t n = valori.size();
    return n % 2 == 1 ? valori[n / 2] : (valori[n / 2 - 1] + valori[n / 2]) / 2.0;
}

// The consonant's duration of a word, in ms.
double durata_c(const segmentazione::ParolaSegmentata& parola) {
    return 1000.0 * (parola.confini[2].tempo - parola.confini[1].tempo);
}

// A geminate whose C is no longer than the median C of the same speaker's
// singleton of the same consonant (appa1BK against apa1BK, apa2BK, ...,
// whatever their rates): the gemination contrast would vanish from the
// data. Its V1/C and C/V2 get points whatever --dubbio, and a line says why
// (in `controlli`). The recordings of speakers that hold no singleton, and
// those whose name gives no speaker, are not compared.
void geminate_improbabili(std::vector<Segmentata>& fatte) {
    // For each speaker and singleton type, the Cs of its words.
    std::map<std::pair<std::string, std::string>, std::vector<double>> scempie;
    for (const Segmentata& s : fatte) {
        for (std::size_t k = 0; k < s.parole.size() && !s.parlante.empty(); ++k) {
            if (!s.tipi[k].geminata) {
                scempie[{s.parlante, s.tipi[k].nome}].push_back(durata_c(s.parole[k]));
            }
        }
    }
    std::map<std::pair<std::string, std::string>, double> mediane;
    for (const auto& [chi, durate] : scempie) {
        mediane[chi] = mediana_di(durate);
    }
    for (Segmentata& s : fatte) {
        for (std::size_t k = 0; k < s.parole.size(); ++k) {
            const std::string singola = corpus::forma_scempia(s.tipi[k].nome);
            const auto mediana = mediane.find({s.parlante, singola});
            if (!s.tipi[k].geminata || mediana == mediane.end() ||
                durata_c(s.parole[k]) > mediana->second) {
                continue;
            }
            segmentazione::ConfiniTrovati& c = s.parole[k].confini;
            c[1].implausibile = c[2].implausibile = true;
            char riga[512];
            std::snprintf(riga, sizeof riga,
                          "%s%s%s\tC %.0f ms, non piu' lunga di quella di %s dello stesso "
                          "parlante (mediana di %zu: %.0f ms): per una geminata e' improbabile; "
                          "controlla V1/C e C/V2",
                          s.nome.c_str(), s.sessione ? "\t" : "",
                          s.sessione ? s.tipi[k].nome.c_str() : "", durata_c(s.parole[k]),
                          singola.c_str(), scempie[{s.parlante, singola}].size(), mediana->second);
            s.controlli.emplace_back(riga);
        }
    }
}

// One speaker's recordings (or a session, alone), as positions in the
// run's list, in the order they tell its room
// (segmentazione::ordine_per_la_stanza); how many of them have a closure,
// how many of them were segmented to tell it, and whether they did.
struct Parlante {
    std::vector<std::size_t> ordine;
    std::size_t chiuse = 0;
    std::size_t letti = 0;
    bool detta = false;
};

// The speakers of the run's recordings whose names it takes.
std::map<std::string, Parlante> parlanti_di(const OpzioniSegmenta& opzioni,
                                            const std::vector<std::string>& suoni) {
    std::map<std::string, std::pair<std::vector<corpus::Tipo>, std::vector<std::size_t>>> di;
    for (std::size_t k = 0; k < suoni.size(); ++k) {
        const std::string nome = base(suoni[k]);
        const std::optional<std::vector<corpus::Tipo>> tipi = tipi_di(opzioni, nome);
        if (corpus::nome_utilizzabile(nome) && tipi) {
            auto& [suoi_tipi, posti] = di[parlante_di(opzioni, nome)];
            suoi_tipi.push_back((*tipi)[0]);
            posti.push_back(k);
        }
    }
    std::map<std::string, Parlante> parlanti;
    for (const auto& [chi, suoi] : di) {
        Parlante& p = parlanti[chi];
        for (const std::size_t j : segmentazione::ordine_per_la_stanza(suoi.first)) {
            p.ordine.push_back(suoi.second[j]);
        }
        p.chiuse = static_cast<std::size_t>(std::count_if(
            suoi.first.begin(), suoi.first.end(),
            [](const corpus::Tipo& tipo) { return segmentazione::ha_una_chiusura(tipo.modo); }));
    }
    return parlanti;
}

// The fastest falls of the words of a speaker's recordings segmented to
// tell its room.
std::vector<segmentazione::Caduta> cadute_di(
    const Parlante& p, const std::map<std::size_t, EsitoDellaRegistrazione>& assaggiate) {
    std::vector<segmentazione::Caduta> cadute;
    for (std::size_t j = 0; j < p.letti; ++j) {
        const EsitoDellaRegistrazione& esito = assaggiate.at(p.ordine[j]);
        if (!esito.fatta) {
            continue;
        }
        const Segmentata& s = *esito.fatta;
        for (std::size_t w = 0; w < s.parole.size(); ++w) {
            if (const std::optional<std::size_t> ms = s.parole[w].caduta_ms) {
                cadute.push_back({s.tipi[w].modo, *ms});
            }
        }
    }
    return cadute;
}

// The recordings that tell each speaker's room, segmented on up to
// `lavori` threads, nothing written: each speaker's next 20 in its order,
// round after round, until they tell it or none is left. An interruption
// stops them.
std::map<std::size_t, EsitoDellaRegistrazione> assaggia(const OpzioniSegmenta& opzioni,
                                                        const platform::Directory& uscite,
                                                        const std::vector<std::string>& suoni,
                                                        std::map<std::string, Parlante>& parlanti,
                                                        unsigned lavori) {
    constexpr std::size_t per_giro = 20;
    std::map<std::size_t, EsitoDellaRegistrazione> fatte;
    while (!platform::interrupted()) {
        std::vector<std::size_t> giro;
        for (auto& [chi, p] : parlanti) {
            if (!p.detta) {
                const std::size_t fino = std::min(p.ordine.size(), p.letti + per_giro);
                giro.insert(giro.end(), p.ordine.begin() + static_cast<std::ptrdiff_t>(p.letti),
                            p.ordine.begin() + static_cast<std::ptrdiff_t>(fino));
                p.letti = fino;
            }
        }
        if (giro.empty()) {
            break;
        }
        std::sort(giro.begin(), giro.end());
        platform::in_order<EsitoDellaRegistrazione>(
            giro.size(), lavori,
            [&](std::size_t j) {
                return platform::interrupted()
                           ? EsitoDellaRegistrazione{}
                           : segmenta_uno(opzioni, uscite, suoni[giro[j]], nullptr, nullptr);
            },
            [](std::size_t, const std::string& motivo) { return rifiutata(motivo); },
            [&](std::size_t j, EsitoDellaRegistrazione&& esito) {
                fatte.emplace(giro[j], std::move(esito));
            });
        for (auto& [chi, p] : parlanti) {
            p.detta = p.detta || p.letti == p.ordine.size() ||
                      segmentazione::stanza_detta(cadute_di(p, fatte), p.letti < p.chiuse);
        }
    }
    return fatte;
}

// The rooms that echo, of the speakers (or of the sessions):
// segmentazione::stanza_che_riverbera over the words that told them.
std::map<std::string, segmentazione::Stanza> stanze_che_riverberano(
    const std::map<std::string, Parlante>& parlanti,
    const std::map<std::size_t, EsitoDellaRegistrazione>& assaggiate) {
    std::map<std::string, segmentazione::Stanza> lente;
    for (const auto& [chi, p] : parlanti) {
        if (const std::optional<segmentazione::Stanza> stanza =
                segmentazione::stanza_che_riverbera(cadute_di(p, assaggiate))) {
            lente[chi] = *stanza;
        }
    }
    return lente;
}

// What the run makes of the recordings it segmented, once its checks are
// done: the report lines, the TextGrids the checks changed written again,
// and those that were there compared. One there that holds what this run
// makes is done already (`uguali`); one that holds what the recording alone
// gave, before the run's checks, is one an interrupted run left: it is
// finished. Any other is refused. Counts what it reports.
struct Conteggio {
    std::size_t fatte = 0;
    std::size_t dubbi = 0;
    std::size_t uguali = 0;
    std::size_t mancate = 0;
};

void concludi(const std::vector<Segmentata>& segmentate, const platform::Directory& uscite,
              double dubbio_s, std::FILE* out, std::FILE* err, Conteggio& conta) {
    for (const Segmentata& s : segmentate) {
        const std::string testo = s.controlli.empty()
                                      ? s.scritto
                                      : textgrid::scrivi_textgrid(griglia_di(
                                            s.parole, s.tipi, s.sessione, s.durata, dubbio_s));
        if (s.presente && pronuncia::file_uguale(uscite, *s.presente, testo)) {
            ++conta.uguali;
            continue;
        }
        if (s.presente && !pronuncia::file_uguale(uscite, *s.presente, s.scritto)) {
            std::fprintf(err,
                         "%s: esiste gia' e non e' quello che questa segmentazione "
                         "scriverebbe (--sovrascrivi lo sostituisce)\n",
                         s.uscita.c_str());
            ++conta.mancate;
            continue;
        }
        if (s.presente) {
            platform::print_whole_line(out, s.riga);
            ++conta.fatte;
            conta.dubbi += s.dubbi;
        }
        for (const std::string& riga : s.controlli) {
            platform::print_whole_line(out, riga);
        }
        // The points of its TextGrid, in place of its line's, counted already.
        for (const segmentazione::ParolaSegmentata& parola : s.parole) {
            conta.dubbi += punti_di(parola, dubbio_s);
        }
        conta.dubbi -= s.dubbi;
        if (s.presente || !s.controlli.empty()) {
            if (const platform::Status scritto = platform::write_file(s.uscita, testo); !scritto) {
                std::fprintf(err, "%s: %s\n", platform::printable(s.uscita).c_str(),
                             scritto.reason().c_str());
                ++conta.mancate;
            }
        }
    }
}

}  // namespace

std::variant<OpzioniSegmenta, int> leggi_opzioni_segmenta(const std::vector<std::string>& argomenti,
                                                          std::FILE* out, std::FILE* err) {
    OpzioniSegmenta opzioni;
    const Uso uso{"segmenta", aiuto_segmenta, out, err};
    const auto proprie = [&](const std::string& arg, const std::string& valore) {
        if (arg == "--tipo" && corpus::tipo_o_parola(valore)) {
            opzioni.tipo = corpus::tipo_o_parola(valore);
        } else if (arg == "--tipi" && corpus::tipi_elencati(valore)) {
            opzioni.tipi = *corpus::tipi_elencati(valore);
        } else if (!(arg == "--dubbio" && platform::parse_finite(valore, opzioni.dubbio_ms))) {
            return Presa::non_sua;
        }
        return Presa::presa;
    };
    if (const std::optional<int> stato =
            leggi_riga_delle_registrazioni(uso, argomenti, opzioni, proprie)) {
        return *stato;
    }
    if (opzioni.ingressi.empty()) {
        return uso.errato("manca il file sonoro o la cartella da segmentare");
    }
    if (const std::optional<int> stato = uso.cartella_di_uscita(opzioni.uscita)) {
        return *stato;
    }
    return opzioni;
}

int segmenta(const OpzioniSegmenta& opzioni, std::FILE* out, std::FILE* err) {
    const platform::Report resoconto("vcv segmenta", out, err);
    if (!crea_cartella_di_uscita(resoconto, opzioni.uscita)) {
        return 1;
    }
    std::vector<std::pair<std::string, std::string>> rifiutati;
    const std::vector<std::string> suoni = un_suono_per_nome(
        importazione::trova_suoni(opzioni.ingressi,
                                  [&](const std::string& file, const std::string& motivo) {
                                      rifiutati.emplace_back(file, motivo);
                                  }),
        rifiutati);
    // What the output directory holds before the run: the names written
    // here are all different, so none of them is met again.
    const platform::Result<platform::Directory> uscite = platform::Directory::read(opzioni.uscita);
    if (!uscite) {
        resoconto.error(uscite.reason());
        return 1;
    }
    for (const auto& [ingresso, motivo] : rifiutati) {
        resoconto.about(ingresso, motivo);
    }
    platform::clear_stale_temporaries(
        *uscite,
        [](const std::string& nome) {
            return platform::equal_ignoring_case(fs::path(nome).extension().string(), ".TextGrid");
        },
        "vcv segmenta", err);
    if (suoni.empty()) {
        resoconto.error("nessun file sonoro da segmentare");
        return 1;
    }
    const unsigned lavori =
        opzioni.lavori > 0 ? opzioni.lavori : std::max(1u, std::thread::hardware_concurrency());
    Conteggio conta;
    conta.mancate = rifiutati.size();
    std::vector<Segmentata> segmentate;
    // From here on a Ctrl-C or SIGTERM stops the run between two recordings:
    // every TextGrid is written whole or not at all.
    platform::watch_interruptions();
    // First the recordings that tell each speaker's room, then all of them
    // in order: those of a room that echoes are read without its tail, the
    // ones that told it again.
    std::map<std::string, Parlante> parlanti = parlanti_di(opzioni, suoni);
    std::map<std::size_t, EsitoDellaRegistrazione> assaggiate =
        assaggia(opzioni, *uscite, suoni, parlanti, lavori);
    const std::map<std::string, segmentazione::Stanza> stanze =
        stanze_che_riverberano(parlanti, assaggiate);
    platform::in_order<EsitoDellaRegistrazione>(
        suoni.size(), lavori,
        [&](std::size_t k) {
            if (platform::interrupted()) {
                return EsitoDellaRegistrazione{};
            }
            const auto stanza = stanze.find(parlante_di(opzioni, base(suoni[k])));
            const auto assaggiata = assaggiate.find(k);
            const bool gia_fatta = assaggiata != assaggiate.end();
            if (gia_fatta && (stanza == stanze.end() || !assaggiata->second.fatta)) {
                return scritta(std::move(assaggiata->second));
            }
            return scritta(segmenta_uno(opzioni, *uscite, suoni[k],
                                        stanza != stanze.end() ? &stanza->second : nullptr,
                                        gia_fatta ? &assaggiata->second.fatta->parole : nullptr));
        },
        [](std::size_t, const std::string& motivo) { return rifiutata(motivo); },
        [&](std::size_t k, EsitoDellaRegistrazione&& esito) {
            if (!esito.fatta && !esito.motivo) {
                return;  // not begun: an interruption came first
            }
            if (!esito.motivo) {
                if (!esito.fatta->presente) {
                    platform::print_whole_line(out, esito.riga);
                    ++conta.fatte;
                    conta.dubbi += esito.dubbi;
                }
                segmentate.push_back(std::move(*esito.fatta));
            } else {
                resoconto.about(suoni[k], *esito.motivo);
                ++conta.mancate;
            }
        });
    if (platform::interrupted()) {
        return resoconto.interrupted(std::to_string(conta.fatte) +
                                     " registrazioni segmentate, nessuna a meta'; lo stesso "
                                     "comando segmenta le altre e finisce quelle gia' fatte");
    }
    geminate_improbabili(segmentate);
    concludi(segmentate, *uscite, opzioni.dubbio_ms / 1000.0, out, err, conta);
    const std::string uguali =
        conta.uguali > 0 ? std::to_string(conta.uguali) + " gia' presenti, uguali; " : "";
    std::fprintf(out,
                 "Segmentate %zu registrazioni; %zu confini da rivedere; %s%zu non segmentate\n",
                 conta.fatte, conta.dubbi, uguali.c_str(), conta.mancate);
    return conta.mancate == 0 ? 0 : 1;
}

}  // namespace vcv

/*
 * Turns recordings and their TextGrids into utterance files in the output directory, then brings
 * the design file there up to date. The work runs in fixed phases: find the recordings, lock and
 * list the output directory, plan in parallel, settle speakers and names over all the plans, carry
 * the plans out in parallel, report. The vector of Piano links the phases, with slot k belonging
 * to recording k throughout. Riassunto gathers the results from the search onwards and supplies
 * the summary, the exit status and the names the design file is updated with.
 */
#include "vcv/importa.hpp"

#include "vcv/comando.hpp"
#include "vcv/comando_registrazioni.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <thread>

#include "corpus/nomi.hpp"
#include "corpus/tipi.hpp"
#include "importazione/importazione.hpp"
#include "platform/ascii.hpp"
#include "platform/cli.hpp"
#include "platform/directory.hpp"
#include "platform/directory_lock.hpp"
#include "platform/group_write.hpp"
#include "platform/in_order.hpp"
#include "platform/interruption.hpp"
#include "platform/lists.hpp"
#include "platform/report.hpp"

namespace vcv {

namespace {

// The rows written here are the options that proprie takes in leggi_opzioni_importa, and the two
// must change together. Limits and defaults are spelled out as text, so a change to
// margine_massimo or to a default has to be repeated here.
const platform::Help aiuto_importa = {
    "[opzioni] SUONO|CARTELLA...",
    "Trasforma registrazioni (WAV, FLAC, AIFF, ...) e i loro TextGrid in file di\n"
    "pronuncia .KEY, .SIG e .FFT che durate ed energia leggono. Il TextGrid di un\n"
    "file sonoro ha lo stesso nome e l'estensione .TextGrid; una CARTELLA vale\n"
    "per ogni file sonoro che vi ha il suo TextGrid.\n",
    con_le_registrazioni(
        {{"--livello", "NOME",
          "livello dei segmenti (predefinito: il primo di nome phones, phone, phonemes, phoneme, "
          "segments o MAU, altrimenti l'ultimo livello a intervalli)",
          ""},
         {"--vocali", "LETTERE",
          "lettere che iniziano una vocale (predefinite: "
          "aeiouAEIOU\u00e0\u00e8\u00e9\u00ec\u00f2\u00f3\u00f9\u025b\u0254)",
          ""},
         {"--margine", "SECONDI",
          "margine prima di V1 e dopo V2 quando si taglia, da 0 a 60 (predefinito 0.3)", ""},
         {"--tolleranza", "S",
          "differenza ammessa tra la durata del TextGrid e quella del suono, da 0 a 60 secondi "
          "(predefinita 0.01)",
          ""},
         {"--parole", "LIVELLO",
          "sessione: ogni parola di --tipi su questo livello e' una pronuncia; servono anche "
          "--parlante e --tipi",
          ""},
         {"--parlante", "XX", "codice del parlante della sessione (due lettere o cifre)", ""},
         {"--tipi", "T1,T2,P=T...",
          "tipi della sessione; P=T chiama T la parola P (azza o az^a da sola vale azza=az^a)",
          ""}},
        "legge un MP3 nel tempo su cui e' fatto il suo TextGrid: praat (fatto in Praat su questo "
        "MP3) o sorgente (fatto sul suono da cui l'MP3 e' codificato); senza, un MP3 si rifiuta",
        "file di pronuncia"),
    {"tutto importato", "qualcosa non importato", ": ogni pronuncia e' intera o assente"}};

namespace fs = std::filesystem;
using importazione::EsitoDelPiano;
using importazione::Piano;
using textgrid::piega_parola;

// ---- Options ---------------------------------------------------------------

std::optional<std::map<std::string, std::string>> leggi_tipi(const std::string& elenco) {
    // Maps each spoken word to its type. One bad entry refuses the whole list, so the caller never
    // gets part of it.
    std::map<std::string, std::string> tipi;
    for (const std::string& voce : platform::split(elenco, ',')) {
        // Without an equals sign uguale is npos, and substr(0, npos) takes the whole entry as the
        // word.
        const std::size_t uguale = voce.find('=');
        // A word is taken as it is said, the affricate's z^ as zz: the type
        // and its spoken word name one word.
        const std::string parola = corpus::parola_di(piega_parola(voce.substr(0, uguale)));
        // A word alone has its type derived from it, as azza gives az^a; otherwise the type is
        // whatever follows the first equals sign.
        const std::string dato =
            uguale == std::string::npos ? corpus::tipo_di_parola(parola) : voce.substr(uguale + 1);
        // A type the design knows takes the design's own spelling. Any other is kept as typed,
        // provided nome_utilizzabile accepts it.
        const std::optional<corpus::Tipo> del_disegno = corpus::tipo_o_parola(dato);
        const std::string tipo = del_disegno ? del_disegno->nome : dato;
        // An entry such as =aba has a type but no word to look for, so it is refused.
        if (parola.empty() || !corpus::nome_utilizzabile(tipo)) {
            return std::nullopt;
        }
        // A word listed twice keeps the type given last.
        tipi[parola] = tipo;
    }
    return tipi;
}

// Prints each result as it is reported and keeps the tallies needed at the end. It holds no lock,
// so its calls must not overlap: importa makes them while finding the recordings and from the
// reporting step of in_order, not from the jobs themselves. The two streams stay the caller's and
// are not closed here.
class Riassunto {
  public:
    Riassunto(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

    // The name enters both lists: nomi_ gives the count of utterances written by this run,
    // importate_ goes to the design file.
    void scritta(const std::string& nome, const std::string& riga) {
        std::fprintf(out_, "%s\n", riga.c_str());
        std::fflush(out_);
        nomi_.push_back(nome);
        importate_.push_back(nome);
    }
    // Counts refusals, not utterances: a recording refused as a whole adds one, however many
    // utterances it holds.
    void rifiutata(const std::string& file, const std::string& motivo) {
        std::fflush(out_);
        std::fprintf(err_, "%s: %s\n", platform::printable(file).c_str(), motivo.c_str());
        std::fflush(err_);
        ++rifiutate_;
    }
    // A note on a file that is imported all the same.
    void avvisata(const std::string& file, const std::string& avviso) {
        // Leaves rifiutate_ alone, so a warning does not change the exit status.
        std::fflush(out_);
        std::fprintf(err_, "%s: avviso: %s\n", platform::printable(file).c_str(), avviso.c_str());
        std::fflush(err_);
    }
    // An utterance already there as this import writes it.
    void uguale(const std::string& nome) {
        // Prints no line of its own; the utterance shows up only in the summary's count, yet the
        // design file still gets its name.
        importate_.push_back(nome);
        ++uguali_;
    }
    bool rifiuti() const { return rifiutate_ > 0; }
    // The utterances written, in the order reported.
    std::size_t scritte() const { return nomi_.size(); }
    // The utterances written or already there, in the order reported.
    const std::vector<std::string>& importate() const { return importate_; }
    // With 3 written, 2 already there and 1 refused it prints "Importate 3 pronunce; 2 gia'
    // presenti, uguali; 1 non importate." and gives 1. The middle part is left out when nothing
    // was already there.
    int fine() {
        const std::string uguali =
            uguali_ > 0 ? std::to_string(uguali_) + " gia' presenti, uguali; " : "";
        std::fprintf(out_, "Importate %zu pronunce; %s%zu non importate.\n", nomi_.size(),
                     uguali.c_str(), rifiutate_);
        return rifiutate_ == 0 ? 0 : 1;
    }

  private:
    std::FILE* out_;
    std::FILE* err_;
    // The names in nomi_ are also in importate_, which adds those already present.
    std::vector<std::string> nomi_;
    std::vector<std::string> importate_;
    std::size_t uguali_ = 0;
    std::size_t rifiutate_ = 0;
};

// Reports one recording: first what its plan says, then what came of carrying it out. The tests
// are independent, so a recording with missing words can still have utterances written, and each
// is reported.
void riporta(const Piano& piano, const EsitoDelPiano& esito, Riassunto& rapporto) {
    if (piano.rifiuto) {
        rapporto.rifiutata(piano.registrazione.suono, *piano.rifiuto);
    }
    if (piano.parole_mancanti) {
        rapporto.rifiutata(piano.registrazione.suono, *piano.parole_mancanti);
    }
    for (const std::string& avviso : piano.avvisi) {
        rapporto.avvisata(piano.registrazione.suono, avviso);
    }
    if (esito.interrotto) {
        rapporto.rifiutata(piano.registrazione.suono, *esito.interrotto);
    }
    // Row k belongs to piano.pronunce[k], so an outcome must not hold more rows than its plan has
    // utterances. An outcome without rows prints nothing here.
    for (std::size_t k = 0; k < esito.righe.size(); ++k) {
        const importazione::RigaDelRapporto& riga = esito.righe[k];
        // A row in a state other than these three is passed over without a line or a count.
        if (riga.stato == importazione::RigaDelRapporto::Stato::scritta) {
            rapporto.scritta(piano.pronunce[k].nome, riga.testo);
        } else if (riga.stato == importazione::RigaDelRapporto::Stato::uguale) {
            rapporto.uguale(piano.pronunce[k].nome);
        } else if (riga.stato == importazione::RigaDelRapporto::Stato::rifiutata) {
            rapporto.rifiutata(piano.registrazione.suono + " (" + piano.pronunce[k].nome + ")",
                               riga.testo);
        }
    }
}

// The design file's line: where, which speakers and repetitions, and each
// speaker new to it with how many of the design's utterances it has.
std::string riga_del_disegno(const importazione::DisegnoScritto& scritto) {
    std::string riga = "Disegno in " + scritto.percorso + ": parlanti " +
                       platform::join(scritto.disegno.parlanti, ",") + ", " +
                       std::to_string(scritto.disegno.ripetizioni) + " ripetizioni.";
    for (const importazione::NuovoParlante& nuovo : scritto.nuovi) {
        // The hint about durate is added only for an incomplete speaker: 20 of 24 utterances gets
        // it, 24 of 24 ends with a full stop.
        riga += " Nuovo parlante " + nuovo.parlante + ": ha " + std::to_string(nuovo.pronunce) +
                " delle " + std::to_string(nuovo.del_disegno) + " pronunce del disegno" +
                (nuovo.pronunce < nuovo.del_disegno
                     ? " (durate --tutti si ferma alla prima che manca; --continua lascia "
                       "vuote le sue righe)."
                     : ".");
    }
    return riga;
}

}  // namespace

std::variant<OpzioniImporta, int> leggi_opzioni_importa(const std::vector<std::string>& argomenti,
                                                        std::FILE* out, std::FILE* err) {
    OpzioniImporta opzioni;
    const Uso uso{"importa", aiuto_importa, out, err};
    // Tells the shared reader what became of an option: presa when its value is stored, rifiutata
    // when a message is already out, non_sua when it is not taken here. An empty --vocali or
    // --parole also ends as non_sua.
    const auto proprie = [&](const std::string& arg, const std::string& valore) {
        if (arg == "--livello") {
            opzioni.livello = valore;
        } else if (arg == "--vocali" && !valore.empty()) {
            opzioni.vocali = textgrid::Vocali(valore);
        } else if (arg == "--margine") {
            // The limit is tested only after parse_finite has succeeded, so the comparison sees
            // the value just read.
            if (!platform::parse_finite(valore, opzioni.margine) ||
                opzioni.margine > importazione::margine_massimo) {
                uso.errato("il margine va da 0 a 60 secondi, non '" + valore + "'");
                return Presa::rifiutata;
            }
        } else if (arg == "--tolleranza") {
            // The tolerance shares margine_massimo with the margin, so changing that constant
            // moves both limits, while the 60 in the messages is fixed text.
            if (!platform::parse_finite(valore, opzioni.tolleranza) ||
                opzioni.tolleranza > importazione::margine_massimo) {
                uso.errato("la tolleranza va da 0 a 60 secondi, non '" + valore + "'");
                return Presa::rifiutata;
            }
        } else if (arg == "--parole" && !valore.empty()) {
            opzioni.parole = valore;
        } else if (arg == "--parlante") {
            // Checked while the options are read, so a bad code stops the run before any directory
            // is created.
            if (!corpus::codice_parlante(valore)) {
                uso.errato(corpus::codice_non_valido(valore));
                return Presa::rifiutata;
            }
            opzioni.parlante = valore;
        } else if (arg == "--tipi" && leggi_tipi(valore)) {
            // The condition guards the dereference: a list that leggi_tipi refuses does not enter
            // this branch and falls through to non_sua.
            opzioni.tipi = *leggi_tipi(valore);
        } else {
            return Presa::non_sua;
        }
        return Presa::presa;
    };
    if (const std::optional<int> stato =
            leggi_riga_delle_registrazioni(uso, argomenti, opzioni, proprie)) {
        return *stato;
    }
    if (opzioni.ingressi.empty()) {
        return uso.errato("manca il file sonoro o la cartella da importare");
    }
    // The three session options go together. Giving --parlante alone makes sessione true, and the
    // next test refuses the line because the other two are absent.
    const bool sessione = opzioni.parole || !opzioni.parlante.empty() || !opzioni.tipi.empty();
    if (sessione && (!opzioni.parole || opzioni.parlante.empty() || opzioni.tipi.empty())) {
        return uso.errato("una sessione vuole insieme --parole, --parlante e --tipi");
    }
    if (const std::optional<int> stato = uso.cartella_di_uscita(opzioni.uscita)) {
        return *stato;
    }
    return opzioni;
}

// Gives 0 only when nothing was refused and the design file's update did not fail. An interruption
// noticed while waiting for the lock or after the summary gives interrupted_status instead.
int importa(const OpzioniImporta& opzioni, std::FILE* out, std::FILE* err) {
    const platform::Report resoconto("vcv importa", out, err);
    if (!crea_cartella_di_uscita(resoconto, opzioni.uscita)) {
        return 1;
    }
    // Created before the search, because an input refused there already counts: the final status
    // is then 1 even if every recording found is imported.
    Riassunto rapporto(out, err);
    const std::vector<importazione::Registrazione> registrazioni =
        importazione::trova_registrazioni(opzioni.ingressi,
                                          [&](const std::string& file, const std::string& motivo) {
                                              rapporto.rifiutata(file, motivo);
                                          });
    // Only a search that found nothing and refused nothing ends here. With refusals and no
    // recordings the run goes on over empty vectors, and fine() gives the count and the status.
    if (registrazioni.empty() && !rapporto.rifiuti()) {
        // The subdirectories are looked up only to suggest a command that would work. The text
        // joined for the message is a temporary that lives until fprintf returns, so its c_str()
        // stays valid for the call.
        const std::vector<std::string> sotto =
            importazione::sottocartelle_con_registrazioni(opzioni.ingressi);
        std::fprintf(
            err, "vcv importa: nessun file sonoro con il suo TextGrid accanto da importare%s\n",
            sotto.empty()
                ? ""
                : ("; ne hanno le sottocartelle " + platform::join(sotto, ", ") +
                   ": dalle come ingressi (vcv importa " + platform::join(sotto, " ") + ")")
                      .c_str());
        return 1;
    }
    // Comes before the lock, so that a wait for another run can be interrupted too.
    platform::watch_interruptions();
    // One run at a time in the output directory, from its listing to its
    // design file: a second waits, then finds what the first wrote.
    const std::optional<platform::DirectoryLock> blocco =
        platform::lock_for_run(opzioni.uscita, "vcv importa", err);
    // No lock means either an interruption during the wait or a failure to lock, and the exit
    // status tells them apart. Once held, blocco keeps the lock until importa returns, the update
    // of the design file included.
    if (!blocco) {
        return platform::interrupted() ? platform::interrupted_status() : 1;
    }
    // Listed only under the lock, so it shows what an earlier run has written. The later phases
    // work from this one snapshot.
    const platform::Result<platform::Directory> uscita = platform::Directory::read(opzioni.uscita);
    if (!uscita) {
        resoconto.error(uscita.reason());
        return 1;
    }
    // Restricts the removal of leftovers to utterance files and the design file, the kinds this
    // command writes.
    const auto sue = [](const std::string& nome) {
        return corpus::file_di_pronuncia(nome) ||
               platform::equal_ignoring_case(nome, corpus::nome_file_disegno);
    };
    if (const std::size_t rimossi = platform::remove_stale_temporaries(*uscita, sue); rimossi > 0) {
        std::fprintf(out, "Rimossi %zu file provvisori lasciati da un'importazione interrotta.\n",
                     rimossi);
    }
    // Recordings are planned, then made, in parallel, and reported in their
    // order. Whatever unexpected (out of memory) stops a recording refuses
    // its utterances; after an interruption no recording is begun.
    const unsigned lavori =
        opzioni.lavori > 0 ? opzioni.lavori : std::max(1u, std::thread::hardware_concurrency());
    // Sized beforehand, so each plan can be stored at its recording's index and the vector does
    // not grow while jobs are running.
    std::vector<Piano> piani(registrazioni.size());
    // The first function makes a plan and the last stores it. The middle one stands in when a job
    // fails: its plan carries the recording as well as the reason, because riporta takes the
    // file's name from there.
    platform::in_order<Piano>(
        registrazioni.size(), lavori,
        [&](std::size_t k) { return importazione::pianifica(opzioni, registrazioni[k]); },
        [&](std::size_t k, const std::string& motivo) {
            Piano piano;
            piano.registrazione = registrazioni[k];
            piano.rifiuto = motivo;
            return piano;
        },
        [&](std::size_t k, Piano&& piano) { piani[k] = std::move(piano); });
    // This step and controlla_nomi take all the plans at once, so they have to stand between the
    // two parallel phases: after the last plan is made and before the first is carried out.
    for (const std::string& nota : importazione::unifica_parlanti(*uscita, piani)) {
        std::fprintf(out, "%s\n", nota.c_str());
    }
    importazione::controlla_nomi(opzioni, *uscita, piani);
    platform::in_order<EsitoDelPiano>(
        piani.size(), lavori,
        [&](std::size_t k) {
            // Tested as each recording's turn comes. After an interruption the rest get an empty
            // outcome, which has no rows and no reason, so it adds no refusal.
            return platform::interrupted() ? EsitoDelPiano{}
                                           : importazione::esegui_piano(opzioni, *uscita, piani[k]);
        },
        [](std::size_t, const std::string& motivo) {
            // A failed job has no rows, only the reason, which riporta prints as a refusal of the
            // whole recording.
            return EsitoDelPiano{{}, motivo};
        },
        [&](std::size_t k, EsitoDelPiano&& esito) { riporta(piani[k], esito, rapporto); });
    // The summary is printed for an interrupted run as well; the status is kept until the design
    // file has been dealt with.
    const int stato = rapporto.fine();
    // An interrupted import leaves the design file as it was: the run that
    // finishes it counts the utterances already whole as its own, so the
    // file it writes is the uninterrupted import's. One written here would
    // name this run's speakers in the order their utterances happened to
    // finish, and the next run would keep that order.
    if (platform::interrupted()) {
        resoconto.error("Interrotto: " + std::to_string(rapporto.scritte()) +
                        " pronunce importate, nessuna a meta'. Lo stesso comando, rilanciato, "
                        "importa le altre (quelle gia' intere si contano come gia' presenti) e "
                        "aggiorna " +
                        std::string(corpus::nome_file_disegno));
        return platform::interrupted_status();
    }
    // Takes the utterances already present as well as those just written, so repeating a finished
    // import still passes on its full set of names.
    const auto disegno = importazione::aggiorna_file_disegno(opzioni.uscita, rapporto.importate());
    // Two levels to test: the outer result says whether the update failed, the inner value whether
    // there is a design to describe. A failed update gives 1 even when every utterance was
    // imported.
    if (!disegno) {
        resoconto.error(disegno.reason());
        return 1;
    }
    if (*disegno) {
        std::fprintf(out, "%s\n", riga_del_disegno(**disegno).c_str());
    }
    return stato;
}

}  // namespace vcv

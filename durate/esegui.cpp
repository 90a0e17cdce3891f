/*
 * Turns the command line, or three answers typed at the prompt, into one or more utterance types
 * and writes a .DUR table for each. A run settles the answers first, then takes the directory
 * lock, reads the design and the directory, and clears stale temporaries. Only then does it walk
 * the types, and within each type the rows of the design. Each row is appended by its own call,
 * and an interruption is looked at between rows. Label failures collect in one list shared by all
 * the types, which decides the closing message and the exit status.
 */
#include "durate/esegui.hpp"

#include <cstdio>
#include <set>

#include "corpus/lettura.hpp"
#include "corpus/nomi.hpp"
#include "durate/risposte.hpp"
#include "durate/tabella_durate.hpp"
#include "platform/ascii.hpp"
#include "platform/console.hpp"
#include "platform/directory_lock.hpp"
#include "platform/group_write.hpp"
#include "platform/interruption.hpp"
#include "platform/lists.hpp"

namespace durate {

namespace {

// Called while the constant `aiuto` is initialised, so it runs before main. The design's options
// come from corpus, which also recognises them in leggi_opzioni.
std::vector<platform::Option> opzioni() {
    std::vector<platform::Option> tutte = {
        {"--tutti", "", "ogni tipo che ha file .KEY nella cartella, senza domande", ""}};
    for (const platform::Option& opzione : corpus::opzioni_del_disegno()) {
        tutte.push_back(opzione);
    }
    tutte.push_back({"--continua", "",
                     "un file mancante o non valido non ferma il lavoro: la sua riga resta vuota "
                     "e la tabella sostituisce quella vecchia solo alla fine",
                     ""});
    return tutte;
}

const platform::Help aiuto = {
    "[--tutti] [opzioni] [VOCALE CONSONANTE GEMINATA]",
    "Calcola le durate dei segmenti (prima vocale, consonante, seconda vocale)\n"
    "delle pronunce di un tipo VCV, leggendo i file .KEY della cartella\n"
    "corrente, e le scrive nella tabella <tipo>.DUR.\n"
    "\n"
    "  durate                         chiede vocale, consonante e se la\n"
    "                                 consonante e' geminata (s/n)\n"
    "  durate VOCALE CONSONANTE GEMINATA   le tre risposte come argomenti\n",
    opzioni(),
    {"tutto scritto", "finito con file non elaborati (--continua)", " fra una riga e l'altra"}};

constexpr const char* titolo = "\nCalcolo delle DURATE di segmenti di voce:";

// `motivo` is one of two fixed texts, "non trovato" or "non valido". come_proseguire compares it
// with the first to choose its advice, so a change of wording must be made in both places.
struct Fallimento {
    std::string file;
    std::string motivo;
};

// The way on after the run stopped at the label file of `fermo`: the file,
// the speaker out of the design, or --continua.
std::string come_proseguire(const Fallimento& fermo, const corpus::Disegno& disegno) {
    // The name is split again to learn which speaker to suggest dropping: appa1BK.KEY gives BK. A
    // name that doesn't split still gets a sentence, with a general phrase in place of the code.
    const std::optional<corpus::NomePronuncia> parti =
        corpus::scomponi_nome(corpus::base_di(fermo.file));
    const std::string parlante = parti ? parti->parlante : "il suo parlante";
    return "durate: il disegno (parlanti " + platform::join(disegno.parlanti, ",") + ", " +
           std::to_string(disegno.ripetizioni) + " ripetizioni) vuole " + fermo.file + ", " +
           fermo.motivo + ". Per andare avanti: " +
           (fermo.motivo == "non trovato" ? "aggiungi il file" : "correggi il file") +
           ", o togli " + parlante + " da --parlanti o dalla riga 'parlanti' di " +
           corpus::nome_file_disegno + ", o rilancia con --continua, che ne lascia vuota la riga.";
}

// The names of the type that the answers give, or nothing after the
// reason on `out`.
std::optional<NomiTipo> nomi_dalle_risposte(const Opzioni& opzioni, std::FILE* in, std::FILE* out) {
    Risposte risposte;
    if (opzioni.risposte) {
        risposte = risposte_da(*opzioni.risposte);
    } else if (!leggi_risposte(in, risposte)) {
        std::fputs("\nRisposte incomplete: servono vocale, consonante e geminazione (s/n).\n", out);
        return std::nullopt;
    }
    // Folding has to come before the names are built: costruisci_nomi compares the gemination
    // answer with a small 's' only, so an unfolded "S" would give the single consonant.
    piega_risposte(risposte);
    if (!nomi_sicuri(risposte)) {
        std::fputs("\nVocale o consonante non valida: non da' un nome di file.\n", out);
        return std::nullopt;
    }
    return costruisci_nomi(risposte);
}

// Writes the table of one type. Gives its number of rows, or nothing when
// the run is to end (the message printed).
std::optional<std::size_t> scrivi_tabella(const platform::Directory& cartella, NomiTipo nomi,
                                          const corpus::Disegno& disegno, bool continua,
                                          std::FILE* out, std::vector<Fallimento>& fallimenti) {
    // With --continua the rows go to a file of their own, which replaces the
    // table only once it is complete.
    const std::string tabella = continua ? platform::temporary_name(nomi.file_out) : nomi.file_out;
    // Besides being the result, this count selects the opening mode below: zero means that the
    // table has not been started yet.
    std::size_t righe = 0;
    // Drops the four characters of ".DUR": appa.DUR gives the type appa.
    const std::string tipo = nomi.file_out.substr(0, nomi.file_out.size() - 4);
    for (const corpus::NomePronuncia& riga : corpus::righe_del_disegno(tipo, disegno)) {
        if (platform::interrupted()) {
            // Between rows: every row written is whole.
            if (continua) {
                // When the interruption comes before the first row there is no temporary yet; the
                // removal then fails harmlessly, and its result is ignored.
                std::remove(cartella.path_of(tabella).c_str());
                std::fprintf(out, "\nInterrotto: la tabella %s di prima resta com'era.\n",
                             nomi.file_out.c_str());
            } else {
                std::fprintf(out, "\nInterrotto: %zu righe scritte in %s, nessuna a meta'.\n",
                             righe, nomi.file_out.c_str());
            }
            return std::nullopt;
        }
        // `nomi` was passed by value, so the caller's entry keeps its own label-file name while
        // this copy moves from row to row.
        imposta_pronuncia(nomi, riga.parlante, riga.ripetizione);
        std::fprintf(out, "\nLettura del file %s", nomi.nomi_f.c_str());
        // The first row starts the file and the later ones append. With --continua the start
        // demands a new file, since the target is a temporary; without it the start empties the
        // older table. That happens only once the first label file has been read, because
        // calcoladurate_e_appendi opens the table after the label file.
        const platform::TextFile::Mode modo = righe > 0  ? platform::TextFile::Mode::append
                                              : continua ? platform::TextFile::Mode::create_new
                                                         : platform::TextFile::Mode::create;
        const EsitoRiga esito = calcoladurate_e_appendi(cartella, nomi.nomi_f, tabella, nomi.shift,
                                                        modo, continua, out);
        if (esito == EsitoRiga::tabella_fallita) {
            if (continua) {
                std::remove(cartella.path_of(tabella).c_str());
                std::fprintf(out, "\nLa tabella %s di prima resta com'era.\n",
                             nomi.file_out.c_str());
            }
            return std::nullopt;
        }
        // Without --continua a bad label file ends the table here, and the rows already written
        // stay. With it the row has been written with empty cells, so control falls through to the
        // count. Skipping the count after a failed first row would make the second row ask for
        // create_new on a file that already exists.
        if (esito != EsitoRiga::scritta) {
            fallimenti.push_back({nomi.nomi_f, esito == EsitoRiga::etichetta_mancante
                                                   ? "non trovato"
                                                   : "non valido"});
            if (!continua) {
                return std::nullopt;
            }
        }
        ++righe;
    }
    // Without --continua the rows are already in the table itself, and these two paths go unused.
    const std::string scritta = cartella.path_of(tabella);
    const std::string finale = cartella.path_of(cartella.resolve(nomi.file_out));
    // A link or a FIFO planted in the table's name is not replaced.
    if (continua && (!platform::may_hold_a_table(finale) ||
                     std::rename(scritta.c_str(), finale.c_str()) != 0)) {
        // Reached when the final name is refused or the rename fails. The temporary is dropped so
        // that the older table remains the only one.
        std::remove(scritta.c_str());
        std::fprintf(out,
                     "\nErrore nella scrittura del file .DUR\nLa tabella %s di prima resta "
                     "com'era.\n",
                     nomi.file_out.c_str());
        return std::nullopt;
    }
    return righe;
}

// After an interruption of --tutti, the tables that were finished before it:
// "Tabelle finite: ama.DUR, amma.DUR." or "Nessuna tabella finita.".
void scrivi_finite(const std::vector<std::string>& finite, std::FILE* out) {
    if (finite.empty()) {
        std::fputs("Nessuna tabella finita.\n", out);
    } else {
        std::fprintf(out, "Tabelle finite: %s.\n", platform::join(finite, ", ").c_str());
    }
}

}  // namespace

// Holds the address of `aiuto`, so the help text must live as long as the program, as a namespace
// constant does.
const platform::ProgramInfo info = {"durate", &aiuto, VCV_VERSION};

std::variant<Opzioni, int> leggi_opzioni(const std::vector<std::string>& argomenti,
                                         std::FILE* err) {
    Opzioni opzioni;
    std::vector<std::string> parole;
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string& arg = argomenti[i];
        // A design option given last has no value; it fails the test below and falls to the branch
        // for unknown options, whose message covers both cases.
        const bool con_valore = i + 1 < argomenti.size();
        if (arg == "--tutti") {
            opzioni.tutti = true;
        } else if (arg == "--continua") {
            opzioni.continua = true;
        } else if (corpus::opzione_di_disegno(arg) && con_valore) {
            // The increment consumes the value, so the loop doesn't see it again as an answer.
            // `con_valore` has already shown that the index exists.
            if (const platform::Status fatto =
                    corpus::imposta_disegno(arg, argomenti[++i], opzioni.disegno);
                !fatto) {
                return platform::bad_usage(info, fatto.reason(), err);
            }
        } else if (arg.starts_with("-")) {
            return platform::bad_usage(info,
                                       "opzione sconosciuta o senza valore: " + arg +
                                           platform::suggestion(arg, platform::option_names(aiuto)),
                                       err);
        } else {
            parole.push_back(arg);
        }
    }
    // No answers at all is accepted: the run then asks for them, or takes every type with --tutti.
    if (!parole.empty() && parole.size() != 3) {
        return platform::bad_usage(info, "servono tre risposte: vocale, consonante e geminazione",
                                   err);
    }
    if (!parole.empty() && opzioni.tutti) {
        return platform::bad_usage(info, "--tutti non vuole risposte", err);
    }
    if (parole.size() == 3) {
        opzioni.risposte = std::array<std::string, 3>{parole[0], parole[1], parole[2]};
    }
    return opzioni;
}

std::int16_t esegui(const Opzioni& opzioni, const platform::Streams& streams) {
    std::FILE* out = streams.out;
    platform::clear_screen(out);
    std::fputs(titolo, out);
    if (!opzioni.risposte && !opzioni.tutti) {
        std::fputs("\n\nInserire vocale, consonante", out);
        std::fputs(" e se geminata (s/n)\n", out);
    }
    // The prompt ends without waiting for input, so it is flushed before the read that may block.
    std::fflush(out);

    // The answers are read before the lock is taken, so a run waiting at its prompt doesn't hold
    // up another one in the same directory.
    std::vector<NomiTipo> tipi;
    if (!opzioni.tutti) {
        std::optional<NomiTipo> nomi = nomi_dalle_risposte(opzioni, streams.in, out);
        if (!nomi) {
            return -1;
        }
        tipi.push_back(*nomi);
    }
    // One run at a time in the directory: a second waits, so that no table
    // is written by two runs at once.
    const std::optional<platform::DirectoryLock> blocco =
        platform::lock_for_run(".", "durate", streams.err);
    if (!blocco) {
        return -1;
    }
    const platform::Result<corpus::StudioLetto> studio = corpus::leggi_studio(".", opzioni.disegno);
    if (!studio) {
        std::fprintf(out, "\n%s\n", studio.reason().c_str());
        return -1;
    }
    const corpus::Disegno& disegno = studio->disegno;
    const corpus::LetturaCorpus& lettura = studio->lettura;
    // This follows the lock on purpose: a temporary found now is not one that another run holding
    // the lock is still filling.
    platform::clear_stale_temporaries(
        lettura.cartella(),
        [](const std::string& nome) {
            // The length test also guards the subtraction, which would wrap round for a name
            // shorter than four characters. A bare ".DUR" is refused, apa.dur is accepted.
            return nome.size() > 4 &&
                   platform::equal_ignoring_case(nome.substr(nome.size() - 4), ".DUR");
        },
        "durate", streams.err);
    // With --tutti the list of types is still empty here, so its first element is read only in the
    // other case, where exactly one type was pushed.
    const std::optional<std::string> solo =
        opzioni.tutti ? std::nullopt
                      : std::optional(tipi[0].file_out.substr(0, tipi[0].file_out.size() - 4));
    if (const std::optional<std::string> nota =
            corpus::nota_fuori_disegno(lettura.fuori_dal_disegno(disegno, solo), disegno)) {
        // `out` is flushed first so that the note on the other stream appears after the text
        // already printed.
        std::fflush(out);
        std::fprintf(streams.err, "%s\n", nota->c_str());
    }
    if (opzioni.tutti) {
        for (const std::string& tipo : lettura.tipi(disegno)) {
            tipi.push_back(nomi_del_tipo(tipo));
        }
        if (tipi.empty()) {
            std::fputs("\nNessun file .KEY di un tipo e di un parlante del disegno.\n", out);
            return -1;
        }
    }

    std::vector<Fallimento> fallimenti;
    std::vector<std::string> finite;
    // From here on a Ctrl-C or SIGTERM stops the run between two rows.
    platform::watch_interruptions();
    for (const NomiTipo& nomi : tipi) {
        const std::optional<std::size_t> righe =
            scrivi_tabella(lettura.cartella(), nomi, disegno, opzioni.continua, out, fallimenti);
        // An empty result stands for an interruption as well as for a failure; the interruption
        // flag tells them apart and gives the exit status.
        if (!righe && platform::interrupted()) {
            if (opzioni.tutti) {
                scrivi_finite(finite, out);
            }
            return static_cast<std::int16_t>(platform::interrupted_status());
        }
        if (!righe) {
            std::fflush(out);
            const std::string tabella =
                lettura.cartella().path_of(lettura.cartella().resolve(nomi.file_out));
            // A table name that can't hold a table is reported first. Otherwise advice follows
            // only when a label file stopped the run: without --continua the list then holds
            // exactly that one failure. If opening or writing the table failed, the list is empty
            // and the message already on `out` stands alone.
            if (const platform::Status perche = platform::may_hold_a_table(tabella); !perche) {
                std::fprintf(streams.err, "durate: %s\n", perche.reason().c_str());
            } else if (!opzioni.continua && !fallimenti.empty()) {
                std::fprintf(streams.err, "%s\n",
                             come_proseguire(fallimenti.back(), disegno).c_str());
            }
            return std::int16_t{-1};
        }
        if (opzioni.tutti) {
            std::fprintf(out, "\nTabella %s: %zu righe", nomi.file_out.c_str(), *righe);
        }
        finite.push_back(nomi.file_out);
    }
    // Only --continua gets here with failures, since without it the first one has already returned
    // -1. Their tables are complete, with empty cells in those rows.
    if (!fallimenti.empty()) {
        std::fprintf(out, "\nEsecuzione terminata con %zu file non elaborati.\nFine.\n",
                     fallimenti.size());
        std::fflush(out);
        std::fputs("File non elaborati:\n", streams.err);
        for (const Fallimento& f : fallimenti) {
            std::fprintf(streams.err, "  %s: %s\n", f.file.c_str(), f.motivo.c_str());
        }
        return 1;
    }
    std::fputs("\nEsecuzione riuscita.\nFine.\n", out);
    return 0;
}

int esegui_programma(const std::vector<std::string>& argomenti, const platform::Streams& streams) {
    return platform::run_parsed(leggi_opzioni(argomenti, streams.err),
                                [&](const Opzioni& opzioni) { return esegui(opzioni, streams); });
}

}  // namespace durate

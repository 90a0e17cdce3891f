/*
 * Measures each signal file of the current directory and gives it a row in the energy table. The
 * parsed options go to esegui, which takes the directory lock, creates the table and loops over
 * the files found. For each one elabora_pronuncia appends a row and returns the Passo that failed:
 * a table failure ends the run, while another failure ends it only without --continua. With
 * --continua the rows collect in a temporary file, renamed over Energie.txt after the last row;
 * otherwise they go straight into the table. The failures gathered through Console during the run
 * choose between the final statuses 0 and 1.
 */
#include "energia/esegui.hpp"

#include <string>
#include <vector>

#include "corpus/nomi.hpp"
#include "energia/tabella_energie.hpp"
#include "misure/misure.hpp"
#include "platform/ascii.hpp"
#include "platform/console.hpp"
#include "platform/directory_lock.hpp"
#include "platform/group_write.hpp"
#include "platform/interruption.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro.hpp"

namespace energia {

namespace {

// The option names listed here also feed the suggestion for a mistyped argument. leggi_opzioni
// compares against its own literals, so a new option has to be added in both places.
const platform::Help aiuto = {
    "[opzioni]",
    "Per ogni file .SIG della cartella corrente legge i file .KEY, .SIG e .FFT\n"
    "della stessa pronuncia e scrive una riga di livelli di energia (dB) nella\n"
    "tabella Energie.txt. Dopo ogni 18 pronunce attende un tasto.\n",
    {{"--continua", "",
      "una pronuncia che non si puo' misurare non ferma il lavoro: la sua riga ha i campi "
      "vuoti, e la tabella sostituisce quella vecchia solo alla fine",
      ""},
     {"--senza-pausa", "", "non attende mai un tasto", ""},
     {"--silenzioso", "", "scrive solo gli errori e la riga finale", "-q"}},
    {"tutto scritto", "finito con pronunce non misurate (--continua)", " fra una riga e l'altra"}};

// Ends the table written aside: it replaces Energie.txt. False after the
// message.
bool sostituisci_tabella(const platform::Directory& cartella, const std::string& provvisoria,
                         std::FILE* out) {
    const std::string tabella = cartella.path_of(cartella.resolve(nome_tabella));
    // A link or a FIFO planted in the table's name is not replaced.
    if (platform::may_hold_a_table(tabella) &&
        std::rename(provvisoria.c_str(), tabella.c_str()) == 0) {
        return true;
    }
    // The temporary file is still there at this point; esegui removes it through interrotta.
    std::fputs("Errore nella scrittura del file Energie.txt\n", out);
    return false;
}

}  // namespace

const platform::ProgramInfo info = {"energia", &aiuto, VCV_VERSION};

// The variant carries either the options or the result of bad_usage. The first unknown argument
// ends the parsing, and the flags set before it are dropped. Repeating an option changes nothing,
// since each one only sets its flag to true.
std::variant<Opzioni, int> leggi_opzioni(const std::vector<std::string>& argomenti,
                                         std::FILE* err) {
    Opzioni opzioni;
    for (const std::string& arg : argomenti) {
        if (arg == "--continua") {
            opzioni.continua = true;
        } else if (arg == "--senza-pausa") {
            opzioni.senza_pausa = true;
        } else if (arg == "-q" || arg == "--silenzioso") {
            opzioni.silenzioso = true;
        } else {
            return platform::bad_usage(info,
                                       "argomento non valido: " + arg +
                                           platform::suggestion(arg, platform::option_names(aiuto)),
                                       err);
        }
    }
    return opzioni;
}

// The order of the steps decides what a failure leaves in the table. Labels and signal are loaded
// before the table is opened, so a failure in either adds no text unless righe_intere asks for an
// empty row. By the time the spectrum is loaded, fields 1 to 7 have already been handed to
// fenergia.
Passo elabora_pronuncia(const platform::Directory& cartella, const platform::FoundFile& file_sig,
                        std::uint16_t cont, pronuncia::SegmentiMat& segmenti_mat,
                        const std::string& tabella, bool righe_intere, const Console& console) {
    // Cuts the four characters of the extension: "apa1BK.SIG" gives "apa1BK", which is field 1 of
    // the row and the stem of the label and spectrum file names.
    const std::string pronuncia = file_sig.name.substr(0, file_sig.name.size() - 4);
    platform::TextFile fenergia;
    // With whole rows, a failing step still ends the row: the fields from
    // `primo` on are left empty.
    const auto riga_vuota = [&](int primo, Passo passo) {
        if (!righe_intere) {
            return passo;
        }
        // A first empty field of 2 means that the failure came before the table was opened, so the
        // file is opened here and the name written as field 1. With 8 the file is already open and
        // holds the start of the row.
        if (primo == 2) {
            if (!apri_tabella(fenergia, tabella, console.out)) {
                return Passo::tabella;
            }
            fenergia.write(pronuncia + "\t");
        }
        scrivi_campi_vuoti(fenergia, primo);
        // A failure to write the row takes the place of the step that failed first, because esegui
        // must stop on a table failure even with --continua.
        return chiudi_riga(fenergia, console.out) ? passo : Passo::tabella;
    };
    // A file that could not be read is told with why, when asked.
    const auto fallito = [&](const std::string& nome, const char* perche) {
        if (console.file_falliti != nullptr) {
            console.file_falliti->push_back(nome + ": " + perche);
        }
    };
    const std::string nome_key = pronuncia + corpus::estensione_etichette;
    if (const pronuncia::EsitoKey esito =
            pronuncia::carica_key(cartella, nome_key, cont, segmenti_mat, console.out, console.eco);
        esito != pronuncia::EsitoKey::letto) {
        fallito(nome_key, pronuncia::descrivi(esito));
        return riga_vuota(2, Passo::etichetta);
    }
    // The measuring points depend on the labels alone, so they are ready before any sample is
    // loaded and serve both the time measures and the spectral one.
    const misure::PuntiDiMisura punti = misure::punti_di_misura(segmenti_mat);
    misure::Misure misure;
    // Once the row is written, the measures that failed are told, when asked;
    // a spectrum file that failed is told as a file that could not be read
    // instead.
    const auto racconta = [&] {
        // This reads misure by reference at the moment of the call, so it has to be called after
        // the measures have been taken.
        for (const misure::MisuraDelCampo& m : misure::in_ordine(misure)) {
            if (console.misure_fallite != nullptr && !m.misura->riuscita() &&
                m.misura->esito != misure::Esito::senza_spettro) {
                console.misure_fallite->push_back(pronuncia + ": " + m.campi + ": " +
                                                  misure::descrivi(m.misura->esito));
            }
        }
    };
    // Declared outside the block because carica_fft needs the frame count after the signal has
    // been released.
    std::uint16_t num_frame = 0;
    {
        // The samples live only in this block: they are released before the
        // spectrum is loaded.
        pronuncia::Segnale segnale;
        if (const pronuncia::EsitoSegnale esito = pronuncia::carica_segnale(
                cartella, file_sig.name, file_sig.size, segnale, console.out, console.eco);
            esito != pronuncia::EsitoSegnale::caricato) {
            fallito(file_sig.name, pronuncia::descrivi(esito));
            return riga_vuota(2, Passo::segnale);
        }
        // From here on the row is begun: a later failure must continue it from field 8 and not
        // open the table again.
        if (!apri_tabella(fenergia, tabella, console.out)) {
            return Passo::tabella;
        }
        fenergia.write(pronuncia + "\t");
        misure::misura_tempo(punti, segnale.signalvett, misure);
        scrivi_misure_tempo(fenergia, misure, console.out);
        num_frame = segnale.num_frame;
    }

    std::vector<std::uint8_t> fftvett;
    const std::string nome_fft = pronuncia + corpus::estensione_spettro;
    if (const pronuncia::EsitoSpettro esito =
            pronuncia::carica_fft(cartella, nome_fft, num_frame, fftvett, console.out, console.eco);
        esito != pronuncia::EsitoSpettro::caricato) {
        fallito(nome_fft, pronuncia::descrivi(esito));
        racconta();
        // Fields 8 and 9 are the two spectral levels, the only ones still missing from the row.
        return riga_vuota(8, Passo::spettro);
    }
    misure.spettro = misure::misura_spettro(punti, fftvett);
    scrivi_misure_spettro(fenergia, misure.spettro, console.out);
    racconta();
    return chiudi_riga(fenergia, console.out) ? Passo::nessuno : Passo::tabella;
}

std::int16_t esegui(const Opzioni& opzioni, const platform::Streams& streams) {
    std::FILE* out = streams.out;
    std::vector<std::string> misure_fallite;
    std::vector<std::string> file_falliti;
    // A null eco silences the progress lines but not the failures on out. The two lists are
    // connected only with --continua; without it they stay empty whatever fails.
    const Console console{out, opzioni.silenzioso ? nullptr : out,
                          opzioni.continua ? &misure_fallite : nullptr,
                          opzioni.continua ? &file_falliti : nullptr};
    if (!opzioni.silenzioso) {
        platform::clear_screen(out);
    }
    // One run at a time in the directory: a second waits, so that no table
    // is written by two runs at once.
    const std::optional<platform::DirectoryLock> blocco =
        platform::lock_for_run(".", "energia", streams.err);
    if (!blocco) {
        // Without the lock there are two outcomes: an interruption gives its own status, anything
        // else gives -1.
        return platform::interrupted() ? static_cast<std::int16_t>(platform::interrupted_status())
                                       : std::int16_t{-1};
    }
    // The search comes first, so that a directory without signal files
    // leaves an existing table as it was.
    const platform::Result<platform::Directory> cartella = platform::Directory::read(".");
    // The directory is read after the lock has been obtained, so the listing is taken when an
    // earlier run that held the lock has ended.
    if (cartella) {
        // This must stay under the lock: a temporary table found now cannot belong to another run
        // that is holding it.
        platform::clear_stale_temporaries(
            *cartella,
            [](const std::string& nome) {
                return platform::equal_ignoring_case(nome, nome_tabella);
            },
            "energia", streams.err);
    }
    platform::DirectorySearch info_sig;
    // The test of cartella comes first because the search dereferences it. A directory that cannot
    // be read gives the same message as one without signal files.
    if (!cartella || !info_sig.first(*cartella, corpus::estensione_segnale)) {
        std::fputs("Errore:non esistono file .sig\n", out);
        return -1;
    }
    // This path decides where the rows go: elabora_pronuncia appends to whatever file it names,
    // and interrotta removes that same file with --continua.
    const std::string tabella =
        cartella->path_of(opzioni.continua ? platform::temporary_name(nome_tabella)
                                           : cartella->resolve(nome_tabella));
    // With --continua a table that cannot be written ends the run, and the
    // table of an earlier run stays as it was.
    const auto interrotta = [&] {
        if (opzioni.continua) {
            std::remove(tabella.c_str());
            std::fputs("La tabella Energie.txt di prima resta com'era.\n", out);
        }
        if (const platform::Status perche =
                platform::may_hold_a_table(cartella->path_of(cartella->resolve(nome_tabella)));
            !perche) {
            // The buffered messages on out are pushed out first, so that the reason on err follows
            // them when both streams reach the same terminal.
            std::fflush(out);
            std::fprintf(streams.err, "energia: %s\n", perche.reason().c_str());
        }
        return std::int16_t{-1};
    };
    if (!crea_tabella(tabella,
                      opzioni.continua ? platform::TextFile::Mode::create_new
                                       : platform::TextFile::Mode::create,
                      out)) {
        return interrotta();
    }
    std::uint16_t cont = 0;
    // One label buffer serves the whole run; elabora_pronuncia has carica_key read into it before
    // taking the measuring points from it.
    pronuncia::SegmentiMat segmenti_mat{};
    // From here on a Ctrl-C or SIGTERM stops the run between two rows.
    platform::watch_interruptions();
    // The search has already found its first file, so the body can run before next() is asked for
    // another.
    do {
        // Tested before cont grows, so cont is the number of utterances already finished: a Ctrl-C
        // during the third lets that row end and then reports 3. One that arrives during the last
        // row is not seen here, and the run goes on to its normal end.
        if (platform::interrupted()) {
            std::fflush(out);
            if (opzioni.continua) {
                std::remove(tabella.c_str());
                std::fputs("\nInterrotto: la tabella Energie.txt di prima resta com'era.\n", out);
            } else {
                std::fprintf(out,
                             "\nInterrotto: %u righe scritte in Energie.txt, nessuna a meta'.\n",
                             static_cast<unsigned>(cont));
            }
            return static_cast<std::int16_t>(platform::interrupted_status());
        }
        if (!opzioni.silenzioso) {
            platform::clear_screen(out);
        }
        ++cont;
        // The pointer may be dereferenced because the body runs only after first() or next() has
        // found a file.
        const platform::FoundFile& file_sig = *info_sig.current();
        const Passo passo = elabora_pronuncia(*cartella, file_sig, cont, segmenti_mat, tabella,
                                              opzioni.continua, console);
        if (passo == Passo::tabella) {
            return interrotta();
        }
        // Without --continua the rows already written stay in Energie.txt, and elabora_pronuncia
        // has already printed the message.
        if (passo != Passo::nessuno && !opzioni.continua) {
            return -1;
        }
        // True at 18, 36 and so on, also when that utterance is the last: with exactly 18 files
        // the run waits once before the closing line.
        if (cont % pronunce_per_pausa == 0 && !opzioni.senza_pausa) {
            platform::pause(out, streams.in);
        }
    } while (info_sig.next());
    // Reached only when the search has no more files, so an old table is never replaced by one
    // that lacks utterances.
    if (opzioni.continua && !sostituisci_tabella(*cartella, tabella, out)) {
        return interrotta();
    }
    std::fputs("Fine dell'elaborazione.", out);
    // Without --continua this holds even when a single measure failed: its message went to out and
    // its field stayed empty, but that is not a failed step and the status is 0.
    if (file_falliti.empty() && misure_fallite.empty()) {
        return 0;
    }
    std::fflush(out);
    if (!file_falliti.empty()) {
        std::fputs("\nPronunce non misurate:\n", streams.err);
        for (const std::string& f : file_falliti) {
            std::fprintf(streams.err, "  %s\n", f.c_str());
        }
    }
    if (!misure_fallite.empty()) {
        std::fprintf(streams.err, "\nMisure non riuscite, campi lasciati vuoti: %zu\n",
                     misure_fallite.size());
        for (const std::string& m : misure_fallite) {
            std::fprintf(streams.err, "  %s\n", m.c_str());
        }
    }
    // The table has been replaced and has a row for each utterance, but some fields are empty for
    // the reasons just listed.
    return 1;
}

int esegui_programma(const std::vector<std::string>& argomenti, const platform::Streams& streams) {
    return platform::run_parsed(leggi_opzioni(argomenti, streams.err),
                                [&](const Opzioni& opzioni) { return esegui(opzioni, streams); });
}

}  // namespace energia

/*
 * Gathers the duration and energy tables of a directory into one summary table and one picture.
 * Parsing shares the study's words with ParoleDiStudio and handles its own two options itself. The
 * run reads the directory, then the design, then the tables, each step needing the one before.
 * Rows and tables left out are reported without stopping it, while a lack of tables or of usable
 * rows ends it with 1 before either file is written.
 */
#include "vcv/riepilogo.hpp"

#include <filesystem>

#include "platform/cli.hpp"
#include "platform/interruption.hpp"
#include "platform/lists.hpp"
#include "platform/report.hpp"
#include "riepilogo/riepilogo.hpp"
#include "vcv/comando.hpp"
#include "vcv/provenienza.hpp"

namespace vcv {

namespace {

const platform::Help aiuto_riepilogo = {
    "[--parlanti BK,OW,...] [--ripetizioni N] [--per-parlante]\n"
    "                   [-o CARTELLA] [CARTELLA]",
    "Legge ogni tabella delle durate (*.DUR) ed Energie.txt della CARTELLA\n"
    "(predefinita: la corrente), unisce le righe per nome di pronuncia e scrive\n"
    "riepilogo.tsv (numero, media e deviazione standard di ogni colonna per tipo\n"
    "e parlante, e per tipo su tutti i parlanti) e riepilogo.svg (le durate medie\n"
    "per tipo, il rapporto C/V1 di ogni pronuncia e i livelli medi dei campi 2, 8\n"
    "e 9 per tipo).\n",
    con_il_disegno({{"--per-parlante", "",
                     "aggiunge le durate medie di ogni parlante, un riquadro ciascuno", ""},
                    {"-o", "CARTELLA", "dove scrivere (predefinita: la cartella letta)", ""}}),
    {"scritti", "nessuna tabella o nessuna riga del disegno", " prima di scrivere"}};

}  // namespace

std::variant<OpzioniRiepilogo, int> leggi_opzioni_riepilogo(
    const std::vector<std::string>& argomenti, std::FILE* out, std::FILE* err) {
    OpzioniRiepilogo opzioni;
    ParoleDiStudio studio;
    const Uso uso{"riepilogo", aiuto_riepilogo, out, err};
    // The words of this command alone are tried here. --per-parlante takes no value and is settled
    // at once; for any other word the answer is that of valore_di_uscita.
    if (const std::optional<int> stato = studio.leggi(uso, argomenti, [&](std::size_t& i) {
            if (argomenti[i] == "--per-parlante") {
                opzioni.per_parlante = true;
                return true;
            }
            return valore_di_uscita(argomenti, i, opzioni.uscita);
        })) {
        return *stato;
    }
    if (const std::optional<int> stato = uso.cartella_di_uscita(opzioni.uscita)) {
        return *stato;
    }
    // The shared words are copied over only when the whole line has been accepted.
    opzioni.disegno = studio.disegno;
    opzioni.cartella = studio.cartella;
    opzioni.comando = riga_di_comando("riepilogo", argomenti);
    return opzioni;
}

int riepilogo(const OpzioniRiepilogo& opzioni, std::FILE* out, std::FILE* err) {
    const platform::Report resoconto("vcv riepilogo", out, err);
    // A Ctrl-C or SIGTERM from here on stops the run before it writes.
    platform::watch_interruptions();
    // Done before the input is read, so the directory given with -o may exist even when the run
    // then ends with 1. Without -o there is nothing to create: the output goes into the directory
    // read.
    if (!opzioni.uscita.empty()) {
        if (!crea_cartella_di_uscita(resoconto, opzioni.uscita)) {
            return 1;
        }
    }
    namespace fs = std::filesystem;
    std::error_code errore;
    const fs::path uscita =
        fs::absolute(opzioni.uscita.empty() ? opzioni.cartella : opzioni.uscita, errore)
            .lexically_normal();
    const auto cartella = platform::Directory::read(opzioni.cartella);
    // A failed directory read is carried over as a failed design, so the one test below covers
    // both, and `*cartella` is used only after a good read.
    const auto disegno = cartella ? corpus::disegno_dello_studio(opzioni.disegno, *cartella)
                                  : platform::Result<corpus::Disegno>::failure(cartella.reason());
    if (!disegno) {
        resoconto.error(disegno.reason());
        return 1;
    }
    const riepilogo::Tabelle tabelle = riepilogo::leggi_tabelle(*cartella, *disegno);
    if (tabelle.lette == 0) {
        resoconto.error("nessuna tabella (*.DUR o Energie.txt) in " + opzioni.cartella);
        return 1;
    }
    // This report and those that follow, down to the check for no rows at all, leave the exit
    // status alone: a run that skipped some rows can still give 0.
    for (const std::string& illeggibile : tabelle.illeggibili) {
        resoconto.error(illeggibile + ": la tabella non si legge, le sue righe restano fuori");
    }
    for (const std::string& rifiutata : tabelle.rifiutate) {
        resoconto.error(rifiutata + ": la riga resta fuori");
    }
    if (const std::optional<std::string> nota = corpus::nota_fuori_disegno(
            corpus::fuori_dal_disegno(tabelle.fuori, *disegno), *disegno)) {
        resoconto.error(*nota);
    }
    if (!tabelle.senza_numeri.empty()) {
        // The wording follows the number: 1 gives "1 riga senza numeri lasciata fuori", 3 gives "3
        // righe senza numeri lasciate fuori".
        const std::size_t n = tabelle.senza_numeri.size();
        resoconto.error(std::to_string(n) +
                        (n == 1 ? " riga senza numeri lasciata" : " righe senza numeri lasciate") +
                        " fuori: " + platform::join(tabelle.senza_numeri, ", "));
    }
    // Tables were read but no row was kept. Tested after the reports above, so that they have
    // already said which rows were dropped.
    if (tabelle.righe.empty()) {
        resoconto.error("nessuna riga delle tabelle di " + opzioni.cartella + " e' del disegno");
        return 1;
    }
    const std::vector<riepilogo::ValoriDellaPronuncia>& righe = tabelle.righe;
    // Both texts are complete in memory before anything is written, and both come from the same
    // rows, so the table and the picture describe the same data.
    const std::vector<Scritto> scritti = {
        {(uscita / "riepilogo.tsv").string(), riepilogo::tabella_riepilogo(righe)},
        {(uscita / "riepilogo.svg").string(),
         riepilogo::disegna_riepilogo(righe, *disegno, opzioni.per_parlante)}};
    // The utterance count recorded is the number of rows kept, not of those met in the tables.
    if (const int stato =
            scrivi_con_provenienza("riepilogo", scritti, *cartella, opzioni.cartella,
                                   {opzioni.comando, righe.size(), tabelle.file}, err);
        stato != 0) {
        return stato;
    }
    // Reached only when the whole group is written. The table's path comes first, then the
    // picture's; the .info files are not listed.
    for (const Scritto& s : scritti) {
        platform::print_whole_line(out, s.percorso);
    }
    return 0;
}

}  // namespace vcv

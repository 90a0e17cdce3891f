/*
 * Turns a study directory into one long table, a row per utterance. The parser yields either
 * filled options or an exit status; tabella() then reads the study, builds the rows, reports on
 * err what stays out of them, and renders the text. Writing comes last, so a study that cannot be
 * read or gives no rows returns 1 before the writer is called.
 */
#include "vcv/tabella.hpp"

#include "vcv/comando.hpp"

#include <filesystem>

#include "corpus/lettura.hpp"
#include "platform/ascii.hpp"
#include "platform/cli.hpp"
#include "platform/interruption.hpp"
#include "platform/lists.hpp"
#include "platform/report.hpp"
#include "tabella/tabella.hpp"
#include "vcv/provenienza.hpp"

namespace vcv {

namespace {

// The synopsis also names --parlanti and --ripetizioni, but the lambda in leggi_opzioni_tabella
// handles just the two options listed here.
const platform::Help aiuto_tabella = {
    "[--csv] [-o FILE] [--parlanti BK,OW,...] [--ripetizioni N]\n"
    "                 [CARTELLA]",
    "Scrive la tabella lunga dello studio della CARTELLA (predefinita: la\n"
    "corrente), pronunce.tsv: una riga per pronuncia, con tipo, parlante,\n"
    "ripetizione, vocali, consonante, modo e geminata in colonne proprie, le\n"
    "durate come le misura durate, i livelli come li misura energia e i\n"
    "problemi che vcv verifica vi trova. Un valore che non si misura e' NA.\n"
    "R la legge con read.delim(\"pronunce.tsv\"), pandas con\n"
    "pd.read_csv(\"pronunce.tsv\", sep=\"\\t\").\n",
    con_il_disegno({{"--csv", "", "separa i campi con virgole (RFC 4180): pronunce.csv", ""},
                    {"-o", "FILE", "dove scrivere (predefinito: nella CARTELLA)", ""}}),
    {"scritta", "nessuna pronuncia dello studio o non scritta", " prima di scrivere"}};

}  // namespace

std::variant<OpzioniTabella, int> leggi_opzioni_tabella(const std::vector<std::string>& argomenti,
                                                        std::FILE* out, std::FILE* err) {
    OpzioniTabella opzioni;
    ParoleDiStudio studio;
    const Uso uso{"tabella", aiuto_tabella, out, err};
    // The test is whether a status is present, not its value, so a status of 0 also ends the parse
    // here. The lambda gives false for a word that is neither --csv nor the output option.
    if (const std::optional<int> stato = studio.leggi(uso, argomenti, [&](std::size_t& i) {
            if (argomenti[i] == "--csv") {
                opzioni.csv = true;
            } else if (!valore_di_uscita(argomenti, i, opzioni.uscita)) {
                return false;
            }
            return true;
        })) {
        return *stato;
    }
    opzioni.disegno = studio.disegno;
    opzioni.cartella = studio.cartella;
    opzioni.comando = riga_di_comando("tabella", argomenti);
    return opzioni;
}

int tabella(const OpzioniTabella& opzioni, std::FILE* out, std::FILE* err) {
    const platform::Report resoconto("vcv tabella", out, err);
    // A Ctrl-C or SIGTERM from here on stops the run before it writes.
    platform::watch_interruptions();
    const platform::Result<corpus::StudioLetto> letto =
        corpus::leggi_studio(opzioni.cartella, opzioni.disegno);
    if (!letto) {
        resoconto.error(letto.reason());
        return 1;
    }
    const tabella::Studio studio = tabella::studio(letto->lettura, letto->disegno);
    // This note and the next one don't stop the run: with at least one row left, it can still end
    // with 0.
    if (const std::optional<std::string> nota =
            corpus::nota_fuori_disegno(studio.fuori, letto->disegno)) {
        resoconto.error(*nota);
    }
    if (const std::size_t n = studio.escluse.size(); n > 0) {
        resoconto.error(std::to_string(n) +
                        (n == 1 ? " pronuncia lasciata" : " pronunce lasciate") +
                        " fuori, con un nome che durate non costruisce: " +
                        platform::printable(platform::join(studio.escluse, ", ")));
    }
    // Tested after the notes, so that a run with no rows has already said which utterances were
    // left out.
    if (studio.righe.empty()) {
        std::fprintf(err, "%s\n",
                     nessuna_pronuncia_del_disegno("tabella", opzioni.cartella).c_str());
        return 1;
    }
    // A path from -o is used as given, not joined to the directory. Without it, "." gives
    // "pronunce.tsv", since normalising drops the "./".
    const std::string percorso = !opzioni.uscita.empty()
                                     ? opzioni.uscita
                                     : (std::filesystem::path(opzioni.cartella) /
                                        (opzioni.csv ? "pronunce.csv" : "pronunce.tsv"))
                                           .lexically_normal()
                                           .string();
    // The format follows --csv alone: "-o x.csv" without it still writes tabs.
    const std::string contenuto =
        tabella::testo(studio.righe, opzioni.csv ? tabella::Formato::csv : tabella::Formato::tsv);
    // A nonzero status is passed on unchanged, and the closing line on out is then not printed.
    if (const int stato = scrivi_con_provenienza(
            "tabella", {{percorso, contenuto}}, letto->lettura.cartella(), opzioni.cartella,
            {opzioni.comando, studio.righe.size(), studio.letti}, err);
        stato != 0) {
        return stato;
    }
    platform::print_whole_line(out,
                               percorso + ": " + std::to_string(studio.righe.size()) + " pronunce");
    return 0;
}

}  // namespace vcv

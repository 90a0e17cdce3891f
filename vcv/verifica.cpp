/*
 * Checks a study's directory and reports its problems, as text lines with a summary or as a
 * tab-separated table. leggi_opzioni_verifica turns the arguments into OpzioniVerifica or an exit
 * status; verifica then loads the study, has controlli::controlla find the problems, and prints
 * them in the order it gets them. A study that can't be read, or a directory without utterance
 * files, ends the run with 1 before any report is printed.
 */
#include "vcv/verifica.hpp"

#include "vcv/comando.hpp"

#include "platform/cli.hpp"
#include "platform/report.hpp"

#include <algorithm>
#include <filesystem>

#include "corpus/lettura.hpp"
#include "platform/ascii.hpp"
#include "tabella/tabella.hpp"

namespace vcv {

namespace {

const platform::Help aiuto_verifica = {
    "[--tsv] [--parlanti BK,OW,...] [--ripetizioni N] [CARTELLA]",
    "Controlla i file .KEY, .SIG e .FFT della CARTELLA (predefinita: la corrente)\n"
    "come li leggerebbero durate ed energia, e riporta tutti i problemi insieme:\n"
    "una riga per problema (\"NOME.KEY:9: errore: ...\") e un riassunto. Non\n"
    "scrive nessun file.\n",
    con_il_disegno(
        {{"--tsv", "", "scrive invece una tabella: file, riga, gravita, codice, messaggio", ""}}),
    {"senza errori (avvisi ammessi)",
     "con errori, senza file di pronuncia o senza pronunce del disegno", ""}};

}  // namespace

std::variant<OpzioniVerifica, int> leggi_opzioni_verifica(const std::vector<std::string>& argomenti,
                                                          std::FILE* out, std::FILE* err) {
    OpzioniVerifica opzioni;
    ParoleDiStudio studio;
    const Uso uso{"verifica", aiuto_verifica, out, err};
    if (const std::optional<int> stato = studio.leggi(uso, argomenti, [&](std::size_t i) {
            // The "or" keeps a --tsv already seen when the function is called again for a
            // different argument.
            opzioni.tsv = opzioni.tsv || argomenti[i] == "--tsv";
            return argomenti[i] == "--tsv";
        })) {
        return *stato;
    }
    opzioni.disegno = studio.disegno;
    opzioni.cartella = studio.cartella;
    return opzioni;
}

namespace {

bool ha_file_di_pronuncia(const platform::Directory& cartella) {
    return std::any_of(cartella.entries().begin(), cartella.entries().end(),
                       [](const platform::Entry& e) { return corpus::file_di_pronuncia(e.name); });
}

}  // namespace

int verifica(const OpzioniVerifica& opzioni, std::FILE* out, std::FILE* err) {
    const platform::Report resoconto("vcv verifica", out, err);
    const platform::Result<corpus::StudioLetto> studio =
        corpus::leggi_studio(opzioni.cartella, opzioni.disegno);
    if (!studio) {
        resoconto.error(studio.reason());
        return 1;
    }
    // Tested before the checks, so that a wrong directory gets one clear message instead of a
    // report on nothing.
    if (!ha_file_di_pronuncia(studio->lettura.cartella())) {
        std::fprintf(err,
                     "vcv verifica: nessun file di pronuncia (.KEY, .SIG, .FFT) in %s: e' la "
                     "cartella del corpus?\n",
                     opzioni.cartella.c_str());
        return 1;
    }
    const controlli::Rapporto rapporto = controlli::controlla(studio->lettura, studio->disegno);
    std::size_t errori = 0;
    if (opzioni.tsv) {
        std::fputs("file\triga\tgravita\tcodice\tmessaggio\n", out);
    }
    for (const controlli::Problema& p : rapporto.problemi) {
        // Only errors are counted; warnings are what remains. With 5 problems of which 2 are
        // errors, the summary gives 5 - 2 = 3 warnings.
        errori += p.errore ? 1 : 0;
        const std::string file = platform::printable(p.file);
        const char* gravita = p.errore ? "errore" : "avviso";
        // A line number of 0 or less means the problem has no line: the table cell stays empty,
        // and the text form drops the colon too, giving "NAME.KEY: errore: ..." rather than
        // "NAME.KEY:9: errore: ...".
        const std::string riga = p.riga > 0 ? std::to_string(p.riga) : "";
        if (opzioni.tsv) {
            std::fputs(tabella::linea(
                           {file, riga, gravita, controlli::voce_di(p.codice).nome, p.messaggio},
                           tabella::Formato::tsv)
                           .c_str(),
                       out);
        } else {
            std::fprintf(out, "%s%s%s: %s: %s\n", file.c_str(), riga.empty() ? "" : ":",
                         riga.c_str(), gravita, p.messaggio.c_str());
        }
    }
    // The table ends without a summary, so that after the header it holds nothing but rows of five
    // columns.
    if (!opzioni.tsv) {
        std::fprintf(out, "Controllate %zu pronunce: %zu errori, %zu avvisi.\n", rapporto.pronunce,
                     errori, rapporto.problemi.size() - errori);
    }
    // A study with no row fails, as it does in every command over a study.
    if (studio->lettura.fuori_dal_disegno(studio->disegno).presenti.empty()) {
        // Pushes the buffered report out first, so that the message on err follows it when both
        // streams go to the same place.
        std::fflush(out);
        std::fprintf(err, "%s\n",
                     nessuna_pronuncia_del_disegno("verifica", opzioni.cartella).c_str());
        return 1;
    }
    // Warnings alone still give 0.
    return errori == 0 ? 0 : 1;
}

}  // namespace vcv

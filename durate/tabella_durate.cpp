/*
 * Makes one row of a duration table from one label file. The label file is read first, and the
 * table is opened, written and closed within the same call, so nothing stays open between rows.
 * The caller chooses through the mode whether the table starts afresh, and through `riga_vuota`
 * whether an unreadable label file still gets a row.
 */
#include "durate/tabella_durate.hpp"

#include <array>
#include <optional>
#include <utility>

#include "misure/durata.hpp"
#include "platform/text_file.hpp"

namespace durate {

namespace {

// The precision cuts ".KEY" off the label-file name: with shift 1, "%.7s" turns appa1BK.KEY into
// appa1BK. The cut counts type letters, one digit and a two-character speaker code, so other
// lengths would need other formats.
const char* formato_nome(std::int16_t shift) {
    switch (shift) {
        case 2:
            return "%.8s\t";
        case 1:
            return "%.7s\t";
        default:
            return "%.6s\t";
    }
}

// Opens the table: created with its four empty lines, or appended to.
bool apri_tabella(platform::TextFile& tabella, const platform::Directory& cartella,
                  const std::string& nome_tabella, platform::TextFile::Mode modo_tabella,
                  std::FILE* out) {
    const std::string nome = cartella.path_of(cartella.resolve(nome_tabella));
    const bool nuova = modo_tabella != platform::TextFile::Mode::append;
    if (!tabella.open(nome, modo_tabella)) {
        std::fputs(nuova ? "\nErrore nella apertura del file .DUR"
                         : "\nErrore nella lettura del file .DUR",
                   out);
        return false;
    }
    if (nuova) {
        tabella.write("\n\n\n\n");
    }
    return true;
}

void scrivi_riga(platform::TextFile& tabella, const std::string& nome_etichetta, std::int16_t shift,
                 const std::array<float, 3>& durate, float durata_totale) {
    tabella.print(formato_nome(shift), nome_etichetta.c_str());
    for (float durata : durate) {
        tabella.print("%4.1f\t", static_cast<double>(durata));
    }
    tabella.print("%4.1f\t", static_cast<double>(durata_totale));
    // Without a ratio only the tab is written, which keeps six tabs in the row.
    if (const std::optional<double> rapporto = misure::rapporto_c_v1(durate)) {
        tabella.print("%4.3f\t", *rapporto);
    } else {
        tabella.write("\t");
    }
    tabella.write("\n");
}

}  // namespace

namespace {

// The three durations and their sum, or nothing after the label file's
// message.
std::optional<std::pair<std::array<float, 3>, float>> leggi_durate(
    const platform::Directory& cartella, const std::string& nome_etichetta, EsitoRiga& esito,
    std::FILE* out) {
    // `esito` is set only on failure; on success it keeps the value the caller gave it.
    const misure::Durate durate = misure::durate_di(cartella, nome_etichetta);
    switch (durate.esito) {
        case misure::EsitoDurate::mancante:
            std::fprintf(out, "\nFile %s non trovato\n", nome_etichetta.c_str());
            esito = EsitoRiga::etichetta_mancante;
            return std::nullopt;
        case misure::EsitoDurate::non_valida:
            std::fprintf(out, "\nFile %s non valido\n", nome_etichetta.c_str());
            esito = EsitoRiga::etichetta_non_valida;
            return std::nullopt;
        case misure::EsitoDurate::lette:
            break;
    }
    return std::pair{durate.segmenti, durate.totale};
}

}  // namespace

EsitoRiga calcoladurate_e_appendi(const platform::Directory& cartella,
                                  const std::string& nome_etichetta,
                                  const std::string& nome_tabella, std::int16_t shift,
                                  platform::TextFile::Mode modo_tabella, bool riga_vuota,
                                  std::FILE* out) {
    EsitoRiga esito = EsitoRiga::scritta;
    // Reading comes before opening because opening in a create mode empties the table: a label
    // file that fails without `riga_vuota` must leave it untouched.
    const auto durate = leggi_durate(cartella, nome_etichetta, esito, out);
    if (!durate && !riga_vuota) {
        return esito;
    }
    platform::TextFile tabella;
    if (!apri_tabella(tabella, cartella, nome_tabella, modo_tabella, out)) {
        return EsitoRiga::tabella_fallita;
    }
    if (durate) {
        scrivi_riga(tabella, nome_etichetta, shift, durate->first, durate->second);
    } else {
        tabella.print(formato_nome(shift), nome_etichetta.c_str());
        // The name has already written its own tab; these five stand for the three durations, the
        // sum and the ratio, making six as in a full row.
        tabella.write("\t\t\t\t\t\n");
    }
    // The results of the single writes aren't looked at, so a failed write is reported here, at
    // closing.
    if (!tabella.close()) {
        std::fputs("\nErrore nella scrittura del file .DUR", out);
        return EsitoRiga::tabella_fallita;
    }
    // May still be a label failure although a row was written: with `riga_vuota` the caller learns
    // from it which files to list.
    return esito;
}

}  // namespace durate

/*
 * Writes the text of the table: a heading line, then rows of tab-ended fields. A row is built by
 * successive calls on one open TextFile, the name coming from the caller, then the time fields,
 * the spectral or empty ones, and chiudi_riga. A value that is missing still gets its tab, which
 * keeps the columns aligned.
 */
#include "energia/tabella_energie.hpp"

namespace energia {

namespace {

void misura_fallita(std::FILE* out) {
    std::fputs("Errore nella funzione chiamata.", out);
}

// Writes "%d\t" for each of the first `livelli` levels of a measure, or the
// tabs alone, after the failure message, for a failed one.
void scrivi_misura(platform::TextFile& fenergia, const misure::Misura& misura, int livelli,
                   std::FILE* out) {
    if (!misura.riuscita()) {
        misura_fallita(out);
        // As many tabs as a successful measure would write, so the following fields keep their
        // column.
        fenergia.write(livelli == 2 ? "\t\t" : "\t");
        return;
    }
    fenergia.print("%d\t", misure::livello_con_segno(misura.primo));
    if (livelli == 2) {
        fenergia.print("%d\t", misure::livello_con_segno(misura.secondo));
    }
}

void scrivi_errore_scrittura(std::FILE* out) {
    std::fputs("Errore nella scrittura del file Energie.txt\n", out);
}

}  // namespace

bool crea_tabella(const std::string& nome, platform::TextFile::Mode modo, std::FILE* out) {
    platform::TextFile fenergia;
    if (!fenergia.open(nome, modo)) {
        std::fputs("Errore nell'apertura del file energie.", out);
        return false;
    }
    fenergia.write("NOME\n");
    // The results of the single writes are not looked at; close is where a failure is noticed.
    if (!fenergia.close()) {
        scrivi_errore_scrittura(out);
        return false;
    }
    return true;
}

bool apri_tabella(platform::TextFile& fenergia, const std::string& nome, std::FILE* out) {
    // Append mode keeps the heading and the earlier rows, since the table is reopened for each
    // utterance.
    if (!fenergia.open(nome, platform::TextFile::Mode::append)) {
        std::fputs("Errore nell'apertura del file Energie.txt", out);
        return false;
    }
    return true;
}

void scrivi_misure_tempo(platform::TextFile& fenergia, const misure::Misure& misure,
                         std::FILE* out) {
    scrivi_misura(fenergia, misure.consonante, 2, out);
    for (const misure::Misura& finestra : misure.finestre) {
        scrivi_misura(fenergia, finestra, 1, out);
    }
    if (const std::optional<double> relativa = misure::relativa(misure)) {
        // Rounded to a whole number and padded to three characters: 10 is written as two digits
        // after a space. Without a value only the tab is written, with no message.
        fenergia.print("%3.0f\t", *relativa);
    } else {
        fenergia.write("\t");
    }
}

void scrivi_misure_spettro(platform::TextFile& fenergia, const misure::Misura& spettro,
                           std::FILE* out) {
    scrivi_misura(fenergia, spettro, 2, out);
}

void scrivi_campi_vuoti(platform::TextFile& fenergia, int primo) {
    // Starting from 2 this writes eight tabs, from 8 two.
    for (int campo = primo; campo <= 9; ++campo) {
        fenergia.write("\t");
    }
}

bool chiudi_riga(platform::TextFile& fenergia, std::FILE* out) {
    fenergia.write("\n");
    if (!fenergia.close()) {
        scrivi_errore_scrittura(out);
        return false;
    }
    return true;
}

}  // namespace energia
